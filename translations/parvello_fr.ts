<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation>Extraction  </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln fichier</numerusform>
            <numerusform>%Ln fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Sélectionner le dossier de destination</translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation>Extraire vers</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Destination manquante</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Veuillez sélectionner un dossier de destination.</translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation>Vérification …  </translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation>Vérifié  </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Vérification …</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>%Ln fichier existe déjà dans %1 (%2 différents).</numerusform>
            <numerusform>%Ln fichiers existent déjà dans %1 (%2 différents).</numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation>Fichiers existants</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conserver les deux</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation>Ouvert  </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Terminé  →  </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>%1 fichier écrit sur %Ln</numerusform>
            <numerusform>%1 fichiers écrits sur %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>Annulé : </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Erreur : </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Démarrage …</translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation>Archive extraite :
</translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>%Ln élément extrait :
</numerusform>
            <numerusform>%Ln éléments extraits :
</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation>Impossible d’ouvrir  </translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>Impossible d’ouvrir</translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation>Aucune application n’a pu ouvrir le fichier :
</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Ouvrir avec…</translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation>Impossible de créer un dossier temporaire : </translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation>Extraction des fichiers glissés …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation>Extraction</translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation>Remis à l’emplacement de dépôt</translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation>Annulé : rien n’a été remis</translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation>Comparer avec un dossier</translation>
    </message>
    <message>
        <source>Comparing  </source>
        <translation>Comparaison  </translation>
    </message>
    <message>
        <source>Comparing …</source>
        <translation>Comparaison …</translation>
    </message>
    <message>
        <source>Identical to </source>
        <translation>Identique à </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Comparé avec </translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation>
Impossible à extraire : </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln fichier</numerusform>
            <numerusform>%Ln fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 octet</translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>  &amp;Extract all</source>
        <translation>  &amp;Tout extraire</translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation>  Extraction …</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>DESTINATION</translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation>Extraire &amp;vers</translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation>Le dossier où extraire</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>Progression de l’extraction</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Extraire</translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation>Comparer avec un dossier…</translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation>Comparer chaque fichier de l’archive au fichier du même nom dans un dossier</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>ARCHIVE</translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation>Fichiers de l’archive</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>Extraire…</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Copier le chemin</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>Précédent (Alt+Gauche)</translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation>Dossier parent (Alt+Haut)</translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation>Filtrer les noms (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation>Filtrer les noms</translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln résultat</numerusform>
            <numerusform>%Ln résultats</numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation> pour l’instant …</translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation>Le filtre ne restreint que la liste : sélectionnez des lignes (Ctrl+A sélectionne tous les résultats) pour n’extraire que celles-ci</translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  &amp;Extraire %Ln fichier</numerusform>
            <numerusform>  &amp;Extraire les %Ln fichiers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  &amp;Extraire %Ln élément</numerusform>
            <numerusform>  &amp;Extraire %Ln éléments</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln fichier</numerusform>
            <numerusform>%Ln fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation>Lecture …  </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  l’archive en annonce %Ln</numerusform>
            <numerusform>  •  l’archive en annonce %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Comparé avec </translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation>%1 identiques  •  %2 différents  •  %3 manquants  •  %4 seulement dans le dossier</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>same</source>
        <translation>identique</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>différent</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>manquant</translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation>seulement dans le dossier</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>et %Ln autre fichier identique, non listé</numerusform>
            <numerusform>et %Ln autres fichiers identiques, non listés</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation>Ouvrir une archive</translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation>Archives VARN (*.varn);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>Pas une archive</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Ce fichier n’est pas une archive VARN :
</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation>Sélectionner le dossier source</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Tous les fichiers (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation>Sélectionner le fichier source</translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Sélectionner le dossier de destination</translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation>Source manquante</translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation>Veuillez sélectionner un fichier ou un dossier source.</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Destination manquante</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Veuillez sélectionner un dossier de destination.</translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation>Archivage  </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Démarrage …</translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation>Le dossier existe</translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation> est un dossier. Choisissez un autre nom d’archive.</translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation>Source introuvable : </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Erreur : </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Le fichier existe</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> existe déjà. Le remplacer ?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>Analyse …  %Ln fichier</numerusform>
            <numerusform>Analyse …  %Ln fichiers</numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Terminé  →  </translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation>Archive créée :
</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
</context>
<context>
    <name>ConverterApp</name>
    <message>
        <source>  &amp;Convert to VARN</source>
        <translation>  &amp;Convertir en VARN</translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation>  Conversion …</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>SOURCE</translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation>&amp;Fichier ou dossier à archiver</translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation>Cliquez sur Parcourir ou glissez un fichier / dossier ici</translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation>&amp;Dossier</translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation>Fichier &amp;unique</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>DESTINATION</translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation>Dossier de de&amp;stination</translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation>Où enregistrer l’archive .varn</translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation>Pa&amp;rcourir …</translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation>Nom de l’&amp;archive</translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation>Nom de l’archive</translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation>Convertir en VARN</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Progression de la conversion</translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation>Annuler la conversion</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation>Aucun gestionnaire de fichiers n’a pu afficher le dossier :
</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
</context>
<context>
    <name>Job</name>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>A&amp;nnuler</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Terminé</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation>Archive manquante</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>Trop d’arguments</translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation> extrait une seule archive. </translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation>Aucune archive n’a été indiquée.</translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation>Ces arguments n’ont pas été ouverts :
</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Introuvable</translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation>Cette archive n’existe pas :
</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>Pas une archive</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Ce fichier n’est pas une archive VARN :
</translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation> ne prend aucun argument. Ces arguments n’ont pas été ouverts :
</translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation>Ce fichier ou dossier n’existe pas :
</translation>
    </message>
    <message>
        <source>Parvello Converter opens one file or folder at a time. These arguments were not opened:
</source>
        <translation>Parvello Converter n’ouvre qu’un fichier ou dossier à la fois. Ces arguments n’ont pas été ouverts :
</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Missing source</source>
        <translation>Source manquante</translation>
    </message>
    <message>
        <source>%1 packs the files and folders given after it. None was given.</source>
        <translation>%1 empaquette les fichiers et dossiers indiqués après lui. Aucun n’a été indiqué.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Introuvable</translation>
    </message>
    <message>
        <source>These files or folders do not exist:
%1</source>
        <translation>Ces fichiers ou dossiers n’existent pas :
%1</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation>Parcourir : </translation>
    </message>
    <message>
        <source>&amp;Browse …</source>
        <translation>&amp;Parcourir …</translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation>Parvello Converter  •  Format d’archive VARN</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveController</name>
    <message>
        <source>Read-only archive</source>
        <translation>Archive en lecture seule</translation>
    </message>
    <message>
        <source>This archive is read-only and cannot be changed:
%1</source>
        <translation>Cette archive est en lecture seule et ne peut pas être modifiée :
%1</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Ajouter des fichiers</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>Names exist</source>
        <translation>Noms existants</translation>
    </message>
    <message>
        <source>1 item added has a name the archive already holds.</source>
        <translation>1 élément ajouté porte un nom que l’archive contient déjà.</translation>
    </message>
    <message>
        <source>%1 items added have names the archive already holds.</source>
        <translation>%1 éléments ajoutés portent des noms que l’archive contient déjà.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorer</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conserver les deux</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Vérification …</translation>
    </message>
    <message>
        <source>Remove 1 item from the archive?</source>
        <translation>Supprimer 1 élément de l’archive ?</translation>
    </message>
    <message>
        <source>Remove %1 items from the archive?</source>
        <translation>Supprimer %1 éléments de l’archive ?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Changing the archive …</source>
        <translation>Modification de l’archive …</translation>
    </message>
    <message>
        <source>Cancelled: the archive is unchanged</source>
        <translation>Annulé : l’archive n’a pas été modifiée</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erreur : %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>ajoutés : %1</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>remplacés : %1</translation>
    </message>
    <message>
        <source>%1 kept beside</source>
        <translation>conservés en double : %1</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>ignorés : %1</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>supprimés : %1</translation>
    </message>
    <message>
        <source>Nothing changed</source>
        <translation>Aucune modification</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>Modifié : %1</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveWindow</name>
    <message>
        <source>Add files…</source>
        <translation>Ajouter des fichiers…</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>Ajouter un dossier…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>  Changing the archive …</source>
        <translation>  Modification de l’archive …</translation>
    </message>
</context>
<context>
    <name>parvello::ConversionController</name>
    <message>
        <source>%1 items</source>
        <translation>%1 éléments</translation>
    </message>
    <message>
        <source>1 empty folder</source>
        <translation>1 dossier vide</translation>
    </message>
    <message>
        <source>1 link to a folder</source>
        <translation>1 lien vers un dossier</translation>
    </message>
    <message>
        <source>1 broken link</source>
        <translation>1 lien rompu</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>1 périphérique</translation>
    </message>
    <message>
        <source>1 FIFO</source>
        <translation>1 FIFO</translation>
    </message>
    <message>
        <source>1 socket</source>
        <translation>1 socket</translation>
    </message>
    <message>
        <source>1 other special file</source>
        <translation>1 autre fichier spécial</translation>
    </message>
    <message>
        <source>%1 empty folders</source>
        <translation>%1 dossiers vides</translation>
    </message>
    <message>
        <source>%1 links to folders</source>
        <translation>%1 liens vers des dossiers</translation>
    </message>
    <message>
        <source>%1 broken links</source>
        <translation>%1 liens rompus</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>%1 périphériques</translation>
    </message>
    <message>
        <source>%1 FIFOs</source>
        <translation>%1 FIFO</translation>
    </message>
    <message>
        <source>%1 sockets</source>
        <translation>%1 sockets</translation>
    </message>
    <message>
        <source>%1 other special files</source>
        <translation>%1 autres fichiers spéciaux</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 fichier</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 fichiers</translation>
    </message>
    <message>
        <source>Changed while read: %1</source>
        <translation>Modifiés pendant la lecture : %1</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>Laissés de côté : %1</translation>
    </message>
    <message>
        <source>%1; changed while read: %2</source>
        <translation>%1 ; modifiés pendant la lecture : %2</translation>
    </message>
    <message>
        <source>empty folder</source>
        <translation>dossier vide</translation>
    </message>
    <message>
        <source>link to a folder</source>
        <translation>lien vers un dossier</translation>
    </message>
    <message>
        <source>broken link</source>
        <translation>lien rompu</translation>
    </message>
    <message>
        <source>device</source>
        <translation>périphérique</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>socket</translation>
    </message>
    <message>
        <source>special file</source>
        <translation>fichier spécial</translation>
    </message>
    <message>
        <source>changed while read</source>
        <translation>modifié pendant la lecture</translation>
    </message>
</context>
</TS>
