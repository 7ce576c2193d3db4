<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ArchiveController</name>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>%Ln file already exists in %1 (%2 differ).</numerusform>
            <numerusform>%Ln files already exist in %1 (%2 differ).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>%1 of %Ln files written</numerusform>
            <numerusform>%1 of %Ln files written</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>%Ln item extracted:
</numerusform>
            <numerusform>%Ln items extracted:
</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln match</numerusform>
            <numerusform>%Ln matches</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  &amp;Extract all %Ln file</numerusform>
            <numerusform>  &amp;Extract all %Ln files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  &amp;Extract %Ln item</numerusform>
            <numerusform>  &amp;Extract %Ln items</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln file</numerusform>
            <numerusform>%Ln files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  the archive declares %Ln</numerusform>
            <numerusform>  •  the archive declares %Ln</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>and %Ln more file alike, not listed</numerusform>
            <numerusform>and %Ln more files alike, not listed</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>Scanning …  %Ln file</numerusform>
            <numerusform>Scanning …  %Ln files</numerusform>
        </translation>
    </message>
</context>
</TS>
