<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation>Extrayendo  </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln archivo</numerusform>
            <numerusform>%Ln archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Seleccionar carpeta de destino</translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation>Extraer en</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Falta el destino</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Seleccione una carpeta de destino.</translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation>Comprobando …  </translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation>Comprobado  </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Comprobando …</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>%Ln archivo ya existe en %1 (%2 distintos).</numerusform>
            <numerusform>%Ln archivos ya existen en %1 (%2 distintos).</numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation>Los archivos ya existen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conservar ambos</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation>Abierto  </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Hecho  →  </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>%1 de %Ln archivo escrito</numerusform>
            <numerusform>%1 de %Ln archivos escritos</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>Cancelado: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Iniciando …</translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation>Archivo comprimido extraído:
</translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>%Ln elemento extraído:
</numerusform>
            <numerusform>%Ln elementos extraídos:
</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation>No se pudo abrir  </translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>No se pudo abrir</translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation>Ninguna aplicación pudo abrir el archivo:
</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Abrir con…</translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation>No se pudo crear una carpeta temporal: </translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation>Extrayendo los archivos arrastrados …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation>Extrayendo</translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation>Entregado donde se soltó</translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation>Cancelado: no se entregó nada</translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation>Comparar con una carpeta</translation>
    </message>
    <message>
        <source>Comparing  </source>
        <translation>Comparando  </translation>
    </message>
    <message>
        <source>Comparing …</source>
        <translation>Comparando …</translation>
    </message>
    <message>
        <source>Identical to </source>
        <translation>Idéntico a </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Comparado con </translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation>
No se puede extraer: </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln archivo</numerusform>
            <numerusform>%Ln archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 byte</translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>  &amp;Extract all</source>
        <translation>  &amp;Extraer todo</translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation>  Extrayendo …</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>DESTINO</translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation>Extraer &amp;en</translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation>La carpeta donde extraer</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>Progreso de la extracción</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Extraer</translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation>Comparar con una carpeta…</translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation>Compara cada archivo del archivo comprimido con el archivo del mismo nombre en una carpeta</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>ARCHIVO COMPRIMIDO</translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation>Archivos del archivo comprimido</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>Extraer…</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Copiar ruta</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>Atrás (Alt+Izquierda)</translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation>Subir (Alt+Arriba)</translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation>Filtrar nombres (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation>Filtrar nombres</translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln coincidencia</numerusform>
            <numerusform>%Ln coincidencias</numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation> hasta ahora …</translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation>El filtro solo reduce la lista: seleccione filas (Ctrl+A selecciona todas las coincidencias) para extraer solo esas</translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  &amp;Extraer %Ln archivo</numerusform>
            <numerusform>  &amp;Extraer los %Ln archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  &amp;Extraer %Ln elemento</numerusform>
            <numerusform>  &amp;Extraer %Ln elementos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln archivo</numerusform>
            <numerusform>%Ln archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation>Leyendo …  </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  el archivo comprimido declara %Ln</numerusform>
            <numerusform>  •  el archivo comprimido declara %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Comparado con </translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation>%1 iguales  •  %2 distintos  •  %3 faltan  •  %4 solo en la carpeta</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>same</source>
        <translation>igual</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>distinto</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>falta</translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation>solo en la carpeta</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>y %Ln archivo igual más, no listado</numerusform>
            <numerusform>y %Ln archivos iguales más, no listados</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation>Abrir archivo comprimido</translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation>Archivos VARN (*.varn);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>No es un archivo comprimido</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Este archivo no es un archivo VARN:
</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation>Seleccionar carpeta de origen</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Todos los archivos (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation>Seleccionar archivo de origen</translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Seleccionar carpeta de destino</translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation>Falta el origen</translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation>Seleccione un archivo o una carpeta de origen.</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Falta el destino</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Seleccione una carpeta de destino.</translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation>Empaquetando  </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Iniciando …</translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation>La carpeta ya existe</translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation> es una carpeta. Elija otro nombre de archivo.</translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation>No se encontró el origen: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>El archivo ya existe</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> ya existe. ¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>Examinando …  %Ln archivo</numerusform>
            <numerusform>Examinando …  %Ln archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Hecho  →  </translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation>Archivo creado:
</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
</context>
<context>
    <name>ConverterApp</name>
    <message>
        <source>  &amp;Convert to VARN</source>
        <translation>  &amp;Convertir a VARN</translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation>  Convirtiendo …</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>ORIGEN</translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation>&amp;Archivo o carpeta que empaquetar</translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation>Haga clic en Examinar o arrastre aquí un archivo o una carpeta</translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation>Car&amp;peta</translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation>Archivo &amp;único</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>DESTINO</translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation>Carpeta de &amp;destino</translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation>Dónde guardar el archivo .varn</translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation>E&amp;xaminar …</translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation>&amp;Nombre del archivo</translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation>Nombre del archivo</translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation>Convertir a VARN</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Progreso de la conversión</translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation>Cancelar la conversión</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation>Ningún gestor de archivos pudo mostrar la carpeta:
</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
</context>
<context>
    <name>Job</name>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>Ca&amp;ncelar</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Completado</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation>Falta el archivo</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>Demasiados argumentos</translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation> extrae un solo archivo comprimido. </translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation>No se indicó ningún archivo.</translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation>No se abrieron estos argumentos:
</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>No encontrado</translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation>Este archivo comprimido no existe:
</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>No es un archivo comprimido</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Este archivo no es un archivo VARN:
</translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation> no admite argumentos. No se abrieron estos argumentos:
</translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation>Este archivo o carpeta no existe:
</translation>
    </message>
    <message>
        <source>Parvello Converter opens one file or folder at a time. These arguments were not opened:
</source>
        <translation>Parvello Converter abre un solo archivo o carpeta a la vez. No se abrieron estos argumentos:
</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Missing source</source>
        <translation>Falta el origen</translation>
    </message>
    <message>
        <source>%1 packs the files and folders given after it. None was given.</source>
        <translation>%1 empaqueta los archivos y carpetas indicados a continuación. No se indicó ninguno.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>No encontrado</translation>
    </message>
    <message>
        <source>These files or folders do not exist:
%1</source>
        <translation>Estos archivos o carpetas no existen:
%1</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation>Examinar: </translation>
    </message>
    <message>
        <source>&amp;Browse …</source>
        <translation>&amp;Examinar …</translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation>Parvello Converter  •  Formato de archivo VARN propio</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveController</name>
    <message>
        <source>Read-only archive</source>
        <translation>Archivo comprimido de solo lectura</translation>
    </message>
    <message>
        <source>This archive is read-only and cannot be changed:
%1</source>
        <translation>Este archivo comprimido es de solo lectura y no se puede modificar:
%1</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Agregar archivos</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>Agregar carpeta</translation>
    </message>
    <message>
        <source>Names exist</source>
        <translation>Los nombres ya existen</translation>
    </message>
    <message>
        <source>1 item added has a name the archive already holds.</source>
        <translation>1 elemento agregado tiene un nombre que ya existe en el archivo comprimido.</translation>
    </message>
    <message>
        <source>%1 items added have names the archive already holds.</source>
        <translation>%1 elementos agregados tienen nombres que ya existen en el archivo comprimido.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Conservar ambos</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Comprobando …</translation>
    </message>
    <message>
        <source>Remove 1 item from the archive?</source>
        <translation>¿Quitar 1 elemento del archivo comprimido?</translation>
    </message>
    <message>
        <source>Remove %1 items from the archive?</source>
        <translation>¿Quitar %1 elementos del archivo comprimido?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Changing the archive …</source>
        <translation>Modificando el archivo comprimido …</translation>
    </message>
    <message>
        <source>Cancelled: the archive is unchanged</source>
        <translation>Cancelado: el archivo comprimido no se modificó</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>agregados: %1</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>reemplazados: %1</translation>
    </message>
    <message>
        <source>%1 kept beside</source>
        <translation>conservados junto al existente: %1</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>omitidos: %1</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>quitados: %1</translation>
    </message>
    <message>
        <source>Nothing changed</source>
        <translation>No se modificó nada</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>Modificado: %1</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveWindow</name>
    <message>
        <source>Add files…</source>
        <translation>Agregar archivos…</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>Agregar carpeta…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>  Changing the archive …</source>
        <translation>  Modificando el archivo comprimido …</translation>
    </message>
</context>
<context>
    <name>parvello::ConversionController</name>
    <message>
        <source>%1 items</source>
        <translation>%1 elementos</translation>
    </message>
    <message>
        <source>1 empty folder</source>
        <translation>1 carpeta vacía</translation>
    </message>
    <message>
        <source>1 link to a folder</source>
        <translation>1 vínculo a una carpeta</translation>
    </message>
    <message>
        <source>1 broken link</source>
        <translation>1 vínculo roto</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>1 dispositivo</translation>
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
        <translation>1 otro archivo especial</translation>
    </message>
    <message>
        <source>%1 empty folders</source>
        <translation>%1 carpetas vacías</translation>
    </message>
    <message>
        <source>%1 links to folders</source>
        <translation>%1 vínculos a carpetas</translation>
    </message>
    <message>
        <source>%1 broken links</source>
        <translation>%1 vínculos rotos</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>%1 dispositivos</translation>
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
        <translation>%1 otros archivos especiales</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 archivo</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 archivos</translation>
    </message>
    <message>
        <source>Changed while read: %1</source>
        <translation>Modificados durante la lectura: %1</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>Excluidos: %1</translation>
    </message>
    <message>
        <source>%1; changed while read: %2</source>
        <translation>%1; modificados durante la lectura: %2</translation>
    </message>
    <message>
        <source>empty folder</source>
        <translation>carpeta vacía</translation>
    </message>
    <message>
        <source>link to a folder</source>
        <translation>vínculo a una carpeta</translation>
    </message>
    <message>
        <source>broken link</source>
        <translation>vínculo roto</translation>
    </message>
    <message>
        <source>device</source>
        <translation>dispositivo</translation>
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
        <translation>archivo especial</translation>
    </message>
    <message>
        <source>changed while read</source>
        <translation>modificado durante la lectura</translation>
    </message>
</context>
</TS>
