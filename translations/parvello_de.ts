<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation>Entpacken  </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln Datei</numerusform>
            <numerusform>%Ln Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Zielordner auswählen</translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation>Entpacken nach</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Ziel fehlt</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Bitte wählen Sie einen Zielordner aus.</translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation>Prüfen …  </translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation>Geprüft  </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Prüfen …</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>%Ln Datei ist bereits in %1 vorhanden (%2 abweichend).</numerusform>
            <numerusform>%Ln Dateien sind bereits in %1 vorhanden (%2 abweichend).</numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation>Dateien vorhanden</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation>Geöffnet  </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Fertig  →  </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>%1 von %Ln Datei geschrieben</numerusform>
            <numerusform>%1 von %Ln Dateien geschrieben</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>Abgebrochen: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Fehler: </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Wird gestartet …</translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation>Archiv entpackt:
</translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>%Ln Element entpackt:
</numerusform>
            <numerusform>%Ln Elemente entpackt:
</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation>Öffnen fehlgeschlagen  </translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>Öffnen fehlgeschlagen</translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation>Keine Anwendung konnte die Datei öffnen:
</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Öffnen mit …</translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation>Es konnte kein temporärer Ordner angelegt werden: </translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation>Herausgezogene Dateien werden entpackt …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation>Entpacken</translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation>Am Ablageort übergeben</translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation>Abgebrochen: nichts übergeben</translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation>Mit Ordner vergleichen</translation>
    </message>
    <message>
        <source>Comparing  </source>
        <translation>Vergleichen  </translation>
    </message>
    <message>
        <source>Comparing …</source>
        <translation>Vergleichen …</translation>
    </message>
    <message>
        <source>Identical to </source>
        <translation>Identisch mit </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Verglichen mit </translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation>
Kann nicht entpackt werden: </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln Datei</numerusform>
            <numerusform>%Ln Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>  &amp;Extract all</source>
        <translation>  Alles &amp;entpacken</translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation>  Entpacken …</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>ZIEL</translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation>En&amp;tpacken nach</translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation>Der Ordner, in den entpackt wird</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>Fortschritt des Entpackens</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Entpacken</translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation>Mit Ordner vergleichen …</translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation>Jede Datei des Archivs mit der gleichnamigen Datei in einem Ordner vergleichen</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>ARCHIV</translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation>Dateien im Archiv</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>Entpacken nach …</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Pfad kopieren</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>Zurück (Alt+Links)</translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation>Nach oben (Alt+Hoch)</translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation>Namen filtern (Strg+F)</translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation>Namen filtern</translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln Treffer</numerusform>
            <numerusform>%Ln Treffer</numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation> bisher …</translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation>Der Filter schränkt nur die Liste ein: Wählen Sie Zeilen aus (Strg+A wählt alle Treffer), um nur diese zu entpacken</translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  Alle %Ln Datei &amp;entpacken</numerusform>
            <numerusform>  Alle %Ln Dateien &amp;entpacken</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  %Ln Element &amp;entpacken</numerusform>
            <numerusform>  %Ln Elemente &amp;entpacken</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln Datei</numerusform>
            <numerusform>%Ln Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation>Lesen …  </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  das Archiv gibt %Ln an</numerusform>
            <numerusform>  •  das Archiv gibt %Ln an</numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Verglichen mit </translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation>%1 gleich  •  %2 abweichend  •  %3 fehlend  •  %4 nur im Ordner</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>same</source>
        <translation>gleich</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>abweichend</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation>nur im Ordner</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>und %Ln weitere gleiche Datei, nicht aufgeführt</numerusform>
            <numerusform>und %Ln weitere gleiche Dateien, nicht aufgeführt</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation>Archiv öffnen</translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation>VARN-Archive (*.varn);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>Kein Archiv</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Diese Datei ist kein VARN-Archiv:
</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation>Quellordner auswählen</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation>Quelldatei auswählen</translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Zielordner auswählen</translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation>Quelle fehlt</translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation>Bitte wählen Sie eine Quelldatei oder einen Quellordner aus.</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Ziel fehlt</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Bitte wählen Sie einen Zielordner aus.</translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation>Packen  </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Wird gestartet …</translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation>Ordner vorhanden</translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation> ist ein Ordner. Wählen Sie einen anderen Archivnamen.</translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation>Quelle nicht gefunden: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Fehler: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Datei vorhanden</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> ist bereits vorhanden. Ersetzen?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>Durchsuchen …  %Ln Datei</numerusform>
            <numerusform>Durchsuchen …  %Ln Dateien</numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Fertig  →  </translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation>Archiv erstellt:
</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
</context>
<context>
    <name>ConverterApp</name>
    <message>
        <source>  &amp;Convert to VARN</source>
        <translation>  In VARN &amp;umwandeln</translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation>  Umwandeln …</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>QUELLE</translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation>&amp;Zu packende Datei oder Ordner</translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation>Auf „Durchsuchen“ klicken oder Datei / Ordner hierher ziehen</translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation>&amp;Ordner</translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation>&amp;Einzelne Datei</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>ZIEL</translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation>&amp;Zielordner</translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation>Speicherort des .varn-Archivs</translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation>&amp;Durchsuchen …</translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation>&amp;Archivname</translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation>Archivname</translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation>In VARN umwandeln</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Fortschritt der Umwandlung</translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation>Umwandlung abbrechen</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation>Kein Dateimanager konnte den Ordner anzeigen:
</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
</context>
<context>
    <name>Job</name>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>Abb&amp;rechen</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation>Archiv fehlt</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>Zu viele Argumente</translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation> entpackt ein Archiv. </translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation>Es wurde kein Archiv angegeben.</translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation>Diese Argumente wurden nicht geöffnet:
</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation>Dieses Archiv existiert nicht:
</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>Kein Archiv</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Diese Datei ist kein VARN-Archiv:
</translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation> nimmt kein Argument an. Diese Argumente wurden nicht geöffnet:
</translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation>Diese Datei oder dieser Ordner existiert nicht:
</translation>
    </message>
    <message>
        <source>Parvello Converter opens one file or folder at a time. These arguments were not opened:
</source>
        <translation>Parvello Converter öffnet jeweils nur eine Datei oder einen Ordner. Diese Argumente wurden nicht geöffnet:
</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Missing source</source>
        <translation>Quelle fehlt</translation>
    </message>
    <message>
        <source>%1 packs the files and folders given after it. None was given.</source>
        <translation>%1 packt die danach angegebenen Dateien und Ordner. Es wurde keine angegeben.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Nicht gefunden</translation>
    </message>
    <message>
        <source>These files or folders do not exist:
%1</source>
        <translation>Diese Dateien oder Ordner existieren nicht:
%1</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation>Durchsuchen: </translation>
    </message>
    <message>
        <source>&amp;Browse …</source>
        <translation>&amp;Durchsuchen …</translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation>Parvello Converter  •  Eigenes VARN-Archivformat</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveController</name>
    <message>
        <source>Read-only archive</source>
        <translation>Schreibgeschütztes Archiv</translation>
    </message>
    <message>
        <source>This archive is read-only and cannot be changed:
%1</source>
        <translation>Dieses Archiv ist schreibgeschützt und kann nicht geändert werden:
%1</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Dateien hinzufügen</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Names exist</source>
        <translation>Namen vorhanden</translation>
    </message>
    <message>
        <source>1 item added has a name the archive already holds.</source>
        <translation>1 hinzugefügtes Element hat einen Namen, der im Archiv bereits vorhanden ist.</translation>
    </message>
    <message>
        <source>%1 items added have names the archive already holds.</source>
        <translation>%1 hinzugefügte Elemente haben Namen, die im Archiv bereits vorhanden sind.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Beide behalten</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Prüfen …</translation>
    </message>
    <message>
        <source>Remove 1 item from the archive?</source>
        <translation>1 Element aus dem Archiv entfernen?</translation>
    </message>
    <message>
        <source>Remove %1 items from the archive?</source>
        <translation>%1 Elemente aus dem Archiv entfernen?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Changing the archive …</source>
        <translation>Archiv wird geändert …</translation>
    </message>
    <message>
        <source>Cancelled: the archive is unchanged</source>
        <translation>Abgebrochen: Das Archiv ist unverändert</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 hinzugefügt</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>%1 ersetzt</translation>
    </message>
    <message>
        <source>%1 kept beside</source>
        <translation>%1 zusätzlich behalten</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>%1 übersprungen</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 entfernt</translation>
    </message>
    <message>
        <source>Nothing changed</source>
        <translation>Nichts geändert</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>Geändert: %1</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveWindow</name>
    <message>
        <source>Add files…</source>
        <translation>Dateien hinzufügen …</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>Ordner hinzufügen …</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>  Changing the archive …</source>
        <translation>  Archiv wird geändert …</translation>
    </message>
</context>
<context>
    <name>parvello::ConversionController</name>
    <message>
        <source>%1 items</source>
        <translation>%1 Elemente</translation>
    </message>
    <message>
        <source>1 empty folder</source>
        <translation>1 leerer Ordner</translation>
    </message>
    <message>
        <source>1 link to a folder</source>
        <translation>1 Verknüpfung zu einem Ordner</translation>
    </message>
    <message>
        <source>1 broken link</source>
        <translation>1 defekte Verknüpfung</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>1 Gerät</translation>
    </message>
    <message>
        <source>1 FIFO</source>
        <translation>1 FIFO</translation>
    </message>
    <message>
        <source>1 socket</source>
        <translation>1 Socket</translation>
    </message>
    <message>
        <source>1 other special file</source>
        <translation>1 andere Spezialdatei</translation>
    </message>
    <message>
        <source>%1 empty folders</source>
        <translation>%1 leere Ordner</translation>
    </message>
    <message>
        <source>%1 links to folders</source>
        <translation>%1 Verknüpfungen zu Ordnern</translation>
    </message>
    <message>
        <source>%1 broken links</source>
        <translation>%1 defekte Verknüpfungen</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>%1 Geräte</translation>
    </message>
    <message>
        <source>%1 FIFOs</source>
        <translation>%1 FIFOs</translation>
    </message>
    <message>
        <source>%1 sockets</source>
        <translation>%1 Sockets</translation>
    </message>
    <message>
        <source>%1 other special files</source>
        <translation>%1 andere Spezialdateien</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>Changed while read: %1</source>
        <translation>Beim Lesen geändert: %1</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>Ausgelassen: %1</translation>
    </message>
    <message>
        <source>%1; changed while read: %2</source>
        <translation>%1; beim Lesen geändert: %2</translation>
    </message>
    <message>
        <source>empty folder</source>
        <translation>leerer Ordner</translation>
    </message>
    <message>
        <source>link to a folder</source>
        <translation>Verknüpfung zu einem Ordner</translation>
    </message>
    <message>
        <source>broken link</source>
        <translation>defekte Verknüpfung</translation>
    </message>
    <message>
        <source>device</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>Socket</translation>
    </message>
    <message>
        <source>special file</source>
        <translation>Spezialdatei</translation>
    </message>
    <message>
        <source>changed while read</source>
        <translation>beim Lesen geändert</translation>
    </message>
</context>
</TS>
