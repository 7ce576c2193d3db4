<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation>Extraindo  </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln arquivo</numerusform>
            <numerusform>%Ln arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Selecionar pasta de destino</translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation>Extrair para</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Destino ausente</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Selecione uma pasta de destino.</translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation>Verificando …  </translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation>Verificado  </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Verificando …</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>%Ln arquivo já existe em %1 (%2 diferentes).</numerusform>
            <numerusform>%Ln arquivos já existem em %1 (%2 diferentes).</numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation>Arquivos existentes</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Manter ambos</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation>Aberto  </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Concluído  →  </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>%1 de %Ln arquivo gravado</numerusform>
            <numerusform>%1 de %Ln arquivos gravados</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>Cancelado: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Erro: </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Iniciando …</translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation>Arquivo compactado extraído:
</translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>%Ln item extraído:
</numerusform>
            <numerusform>%Ln itens extraídos:
</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation>Não foi possível abrir  </translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>Não foi possível abrir</translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation>Nenhum aplicativo conseguiu abrir o arquivo:
</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Abrir com…</translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation>Não foi possível criar uma pasta temporária: </translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation>Extraindo os arquivos arrastados …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation>Extraindo</translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation>Entregue onde foi solto</translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation>Cancelado: nada foi entregue</translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation>Comparar com pasta</translation>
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
        <translation>Idêntico a </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Comparado com </translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation>
Não pode ser extraído: </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln arquivo</numerusform>
            <numerusform>%Ln arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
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
        <translation>  &amp;Extrair tudo</translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation>  Extraindo …</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>DESTINO</translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation>Extrair &amp;para</translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation>A pasta onde extrair</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>Progresso da extração</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Extrair</translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation>Comparar com pasta…</translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation>Compara cada arquivo do arquivo compactado com o arquivo de mesmo nome em uma pasta</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>ARQUIVO COMPACTADO</translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation>Arquivos no arquivo compactado</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>Extrair…</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Copiar caminho</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>Voltar (Alt+Esquerda)</translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation>Acima (Alt+Cima)</translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation>Filtrar nomes (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation>Filtrar nomes</translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln resultado</numerusform>
            <numerusform>%Ln resultados</numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation> até agora …</translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation>O filtro apenas restringe a lista: selecione linhas (Ctrl+A seleciona todos os resultados) para extrair somente essas</translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  &amp;Extrair %Ln arquivo</numerusform>
            <numerusform>  &amp;Extrair os %Ln arquivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  &amp;Extrair %Ln item</numerusform>
            <numerusform>  &amp;Extrair %Ln itens</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln arquivo</numerusform>
            <numerusform>%Ln arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation>Lendo …  </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  o arquivo compactado declara %Ln</numerusform>
            <numerusform>  •  o arquivo compactado declara %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Comparado com </translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation>%1 iguais  •  %2 diferentes  •  %3 ausentes  •  %4 somente na pasta</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>same</source>
        <translation>igual</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>diferente</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>ausente</translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation>somente na pasta</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>e mais %Ln arquivo igual, não listado</numerusform>
            <numerusform>e mais %Ln arquivos iguais, não listados</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation>Abrir arquivo compactado</translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation>Arquivos VARN (*.varn);;Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>Não é um arquivo compactado</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Este arquivo não é um arquivo VARN:
</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation>Selecionar pasta de origem</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Todos os arquivos (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos os arquivos (*)</translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation>Selecionar arquivo de origem</translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Selecionar pasta de destino</translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation>Origem ausente</translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation>Selecione um arquivo ou uma pasta de origem.</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Destino ausente</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Selecione uma pasta de destino.</translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation>Empacotando  </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Iniciando …</translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation>A pasta já existe</translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation> é uma pasta. Escolha outro nome para o arquivo.</translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation>Origem não encontrada: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Erro: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>O arquivo já existe</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> já existe. Deseja substituí-lo?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>Verificando …  %Ln arquivo</numerusform>
            <numerusform>Verificando …  %Ln arquivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Concluído  →  </translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation>Arquivo criado:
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
        <translation>  &amp;Converter para VARN</translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation>  Convertendo …</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>ORIGEM</translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation>&amp;Arquivo ou pasta a empacotar</translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation>Clique em Procurar ou arraste um arquivo / pasta para cá</translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation>&amp;Pasta</translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation>Arquivo ú&amp;nico</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>DESTINO</translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation>Pasta de &amp;destino</translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation>Onde salvar o arquivo .varn</translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation>P&amp;rocurar …</translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation>Nome do a&amp;rquivo</translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation>Nome do arquivo</translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation>Converter para VARN</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Progresso da conversão</translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation>Cancelar conversão</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation>Nenhum gerenciador de arquivos conseguiu mostrar a pasta:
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
        <translation>Concluído</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Mostrar na pasta</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation>Arquivo ausente</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>Argumentos demais</translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation> extrai um único arquivo compactado. </translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation>Nenhum arquivo foi informado.</translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation>Estes argumentos não foram abertos:
</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Não encontrado</translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation>Este arquivo compactado não existe:
</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>Não é um arquivo compactado</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Este arquivo não é um arquivo VARN:
</translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation> não aceita argumentos. Estes argumentos não foram abertos:
</translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation>Este arquivo ou pasta não existe:
</translation>
    </message>
    <message>
        <source>Parvello Converter opens one file or folder at a time. These arguments were not opened:
</source>
        <translation>O Parvello Converter abre um arquivo ou pasta por vez. Estes argumentos não foram abertos:
</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Missing source</source>
        <translation>Origem ausente</translation>
    </message>
    <message>
        <source>%1 packs the files and folders given after it. None was given.</source>
        <translation>%1 compacta os arquivos e pastas indicados depois dele. Nenhum foi indicado.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Não encontrado</translation>
    </message>
    <message>
        <source>These files or folders do not exist:
%1</source>
        <translation>Estes arquivos ou pastas não existem:
%1</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation>Procurar: </translation>
    </message>
    <message>
        <source>&amp;Browse …</source>
        <translation>&amp;Procurar …</translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation>Parvello Converter  •  Formato de arquivo VARN próprio</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveController</name>
    <message>
        <source>Read-only archive</source>
        <translation>Arquivo compactado somente leitura</translation>
    </message>
    <message>
        <source>This archive is read-only and cannot be changed:
%1</source>
        <translation>Este arquivo compactado é somente leitura e não pode ser alterado:
%1</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Adicionar arquivos</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>Adicionar pasta</translation>
    </message>
    <message>
        <source>Names exist</source>
        <translation>Os nomes já existem</translation>
    </message>
    <message>
        <source>1 item added has a name the archive already holds.</source>
        <translation>1 item adicionado tem um nome que já existe no arquivo compactado.</translation>
    </message>
    <message>
        <source>%1 items added have names the archive already holds.</source>
        <translation>%1 itens adicionados têm nomes que já existem no arquivo compactado.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Ignorar</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Manter ambos</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Verificando …</translation>
    </message>
    <message>
        <source>Remove 1 item from the archive?</source>
        <translation>Remover 1 item do arquivo compactado?</translation>
    </message>
    <message>
        <source>Remove %1 items from the archive?</source>
        <translation>Remover %1 itens do arquivo compactado?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Changing the archive …</source>
        <translation>Alterando o arquivo compactado …</translation>
    </message>
    <message>
        <source>Cancelled: the archive is unchanged</source>
        <translation>Cancelado: o arquivo compactado não foi alterado</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Erro: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>adicionados: %1</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>substituídos: %1</translation>
    </message>
    <message>
        <source>%1 kept beside</source>
        <translation>mantidos ao lado: %1</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>ignorados: %1</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>removidos: %1</translation>
    </message>
    <message>
        <source>Nothing changed</source>
        <translation>Nada foi alterado</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>Alterado: %1</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveWindow</name>
    <message>
        <source>Add files…</source>
        <translation>Adicionar arquivos…</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>Adicionar pasta…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>  Changing the archive …</source>
        <translation>  Alterando o arquivo compactado …</translation>
    </message>
</context>
<context>
    <name>parvello::ConversionController</name>
    <message>
        <source>%1 items</source>
        <translation>%1 itens</translation>
    </message>
    <message>
        <source>1 empty folder</source>
        <translation>1 pasta vazia</translation>
    </message>
    <message>
        <source>1 link to a folder</source>
        <translation>1 link para uma pasta</translation>
    </message>
    <message>
        <source>1 broken link</source>
        <translation>1 link quebrado</translation>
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
        <translation>1 outro arquivo especial</translation>
    </message>
    <message>
        <source>%1 empty folders</source>
        <translation>%1 pastas vazias</translation>
    </message>
    <message>
        <source>%1 links to folders</source>
        <translation>%1 links para pastas</translation>
    </message>
    <message>
        <source>%1 broken links</source>
        <translation>%1 links quebrados</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>%1 dispositivos</translation>
    </message>
    <message>
        <source>%1 FIFOs</source>
        <translation>%1 FIFOs</translation>
    </message>
    <message>
        <source>%1 sockets</source>
        <translation>%1 sockets</translation>
    </message>
    <message>
        <source>%1 other special files</source>
        <translation>%1 outros arquivos especiais</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 arquivo</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 arquivos</translation>
    </message>
    <message>
        <source>Changed while read: %1</source>
        <translation>Alterados durante a leitura: %1</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>Deixados de fora: %1</translation>
    </message>
    <message>
        <source>%1; changed while read: %2</source>
        <translation>%1; alterados durante a leitura: %2</translation>
    </message>
    <message>
        <source>empty folder</source>
        <translation>pasta vazia</translation>
    </message>
    <message>
        <source>link to a folder</source>
        <translation>link para uma pasta</translation>
    </message>
    <message>
        <source>broken link</source>
        <translation>link quebrado</translation>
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
        <translation>arquivo especial</translation>
    </message>
    <message>
        <source>changed while read</source>
        <translation>alterado durante a leitura</translation>
    </message>
</context>
</TS>
