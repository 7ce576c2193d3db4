<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comparing  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comparing …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identical to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>  &amp;Extract all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>differs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConverterApp</name>
    <message>
        <source>  &amp;Convert to VARN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Job</name>
    <message>
        <source>Ca&amp;ncel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
