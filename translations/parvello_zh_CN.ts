<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation>正在解压缩  </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>选择目标文件夹</translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation>解压缩到</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>缺少目标</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>请选择目标文件夹。</translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation>正在检查 …  </translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation>已检查  </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>正在检查 …</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>%1 中已存在 %Ln 个文件（其中 %2 个内容不同）。</numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>保留两者</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation>已打开  </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>完成  →  </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>已写入 %1 / %Ln 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>已取消：</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>错误：</translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>正在启动 …</translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation>归档已解压缩：
</translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>已解压缩 %Ln 项：
</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation>无法打开  </translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>无法打开</translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation>没有应用可以打开此文件：
</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>打开方式…</translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation>无法创建临时文件夹：</translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation>正在解压缩拖出的文件 …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation>正在解压缩</translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation>已交给放置位置</translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation>已取消：未交出任何文件</translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation>与文件夹比较</translation>
    </message>
    <message>
        <source>Comparing  </source>
        <translation>正在比较  </translation>
    </message>
    <message>
        <source>Comparing …</source>
        <translation>正在比较 …</translation>
    </message>
    <message>
        <source>Identical to </source>
        <translation>内容一致：</translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>已比较：</translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation>
无法解压缩：</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 字节</translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>  &amp;Extract all</source>
        <translation>  全部解压缩(&amp;E)</translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation>  正在解压缩 …</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>目标</translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation>解压缩到(&amp;T)</translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation>解压缩到的文件夹</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>解压缩进度</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>解压缩</translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation>与文件夹比较…</translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation>将归档中的每个文件与文件夹中的同名文件进行比较</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>归档</translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation>归档中的文件</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>解压缩到…</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>复制路径</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>后退 (Alt+向左键)</translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation>向上 (Alt+向上键)</translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation>筛选名称 (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation>筛选名称</translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln 个匹配项</numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation>（仍在查找）…</translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation>筛选只会缩小列表：若只想解压缩部分文件，请选择相应的行（Ctrl+A 选择所有匹配项）</translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  全部解压缩 %Ln 个文件(&amp;E)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  解压缩 %Ln 项(&amp;E)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation>正在读取 …  </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  归档声明为 %Ln 个</numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>已比较：</translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation>%1 个相同  •  %2 个不同  •  %3 个缺失  •  %4 个仅在文件夹中</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>same</source>
        <translation>相同</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>不同</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>缺失</translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation>仅在文件夹中</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>另有 %Ln 个相同的文件未列出</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation>打开归档</translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation>VARN 归档 (*.varn);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>不是归档</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>此文件不是 VARN 归档：
</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation>选择源文件夹</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>所有文件 (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation>选择源文件</translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>选择目标文件夹</translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation>缺少源</translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation>请选择源文件或文件夹。</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>缺少目标</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>请选择目标文件夹。</translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation>正在打包  </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>正在启动 …</translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation>文件夹已存在</translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation> 是一个文件夹。请选择其他归档名称。</translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation>找不到源：</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>错误：</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>文件已存在</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> 已存在。要替换它吗？</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>正在扫描 …  %Ln 个文件</numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>完成  →  </translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation>已创建归档：
</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>已取消</translation>
    </message>
</context>
<context>
    <name>ConverterApp</name>
    <message>
        <source>  &amp;Convert to VARN</source>
        <translation>  转换为 VARN(&amp;C)</translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation>  正在转换 …</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>源</translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation>要打包的文件或文件夹(&amp;F)</translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation>单击“浏览”或将文件 / 文件夹拖到此处</translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation>文件夹(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation>单个文件(&amp;S)</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>目标</translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation>输出文件夹(&amp;O)</translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation>.varn 归档的保存位置</translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation>浏览(&amp;R) …</translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation>归档名称(&amp;A)</translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation>归档名称</translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation>转换为 VARN</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>转换进度</translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation>取消转换</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation>没有文件管理器可以显示此文件夹：
</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
</context>
<context>
    <name>Job</name>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>取消(&amp;N)</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>在文件夹中显示</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation>缺少归档</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>参数过多</translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation> 只能解压缩一个归档。</translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation>未指定归档。</translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation>以下参数未打开：
</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation>此归档不存在：
</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>不是归档</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>此文件不是 VARN 归档：
</translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation> 不接受参数。以下参数未打开：
</translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation>此文件或文件夹不存在：
</translation>
    </message>
    <message>
        <source>Parvello Converter opens one file or folder at a time. These arguments were not opened:
</source>
        <translation>Parvello Converter 一次只能打开一个文件或文件夹。以下参数未打开：
</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Missing source</source>
        <translation>缺少源</translation>
    </message>
    <message>
        <source>%1 packs the files and folders given after it. None was given.</source>
        <translation>%1 会打包其后给出的文件和文件夹。但未给出任何文件或文件夹。</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>未找到</translation>
    </message>
    <message>
        <source>These files or folders do not exist:
%1</source>
        <translation>以下文件或文件夹不存在：
%1</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation>浏览：</translation>
    </message>
    <message>
        <source>&amp;Browse …</source>
        <translation>浏览(&amp;B) …</translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation>Parvello Converter  •  自有 VARN 归档格式</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveController</name>
    <message>
        <source>Read-only archive</source>
        <translation>只读归档</translation>
    </message>
    <message>
        <source>This archive is read-only and cannot be changed:
%1</source>
        <translation>此归档为只读，无法更改：
%1</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>添加文件</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>添加文件夹</translation>
    </message>
    <message>
        <source>Names exist</source>
        <translation>名称已存在</translation>
    </message>
    <message>
        <source>1 item added has a name the archive already holds.</source>
        <translation>添加的 1 个项目与归档中已有的名称相同。</translation>
    </message>
    <message>
        <source>%1 items added have names the archive already holds.</source>
        <translation>添加的 %1 个项目与归档中已有的名称相同。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>保留两者</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>正在检查 …</translation>
    </message>
    <message>
        <source>Remove 1 item from the archive?</source>
        <translation>要从归档中删除 1 个项目吗？</translation>
    </message>
    <message>
        <source>Remove %1 items from the archive?</source>
        <translation>要从归档中删除 %1 个项目吗？</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Changing the archive …</source>
        <translation>正在更改归档 …</translation>
    </message>
    <message>
        <source>Cancelled: the archive is unchanged</source>
        <translation>已取消：归档未更改</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>错误：%1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>已添加 %1 个</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>已替换 %1 个</translation>
    </message>
    <message>
        <source>%1 kept beside</source>
        <translation>已保留两者 %1 个</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>已跳过 %1 个</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>已删除 %1 个</translation>
    </message>
    <message>
        <source>Nothing changed</source>
        <translation>未做任何更改</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>已更改：%1</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveWindow</name>
    <message>
        <source>Add files…</source>
        <translation>添加文件…</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>添加文件夹…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>  Changing the archive …</source>
        <translation>  正在更改归档 …</translation>
    </message>
</context>
<context>
    <name>parvello::ConversionController</name>
    <message>
        <source>%1 items</source>
        <translation>%1 个项目</translation>
    </message>
    <message>
        <source>1 empty folder</source>
        <translation>1 个空文件夹</translation>
    </message>
    <message>
        <source>1 link to a folder</source>
        <translation>1 个指向文件夹的链接</translation>
    </message>
    <message>
        <source>1 broken link</source>
        <translation>1 个损坏的链接</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>1 个设备</translation>
    </message>
    <message>
        <source>1 FIFO</source>
        <translation>1 个 FIFO</translation>
    </message>
    <message>
        <source>1 socket</source>
        <translation>1 个套接字</translation>
    </message>
    <message>
        <source>1 other special file</source>
        <translation>1 个其他特殊文件</translation>
    </message>
    <message>
        <source>%1 empty folders</source>
        <translation>%1 个空文件夹</translation>
    </message>
    <message>
        <source>%1 links to folders</source>
        <translation>%1 个指向文件夹的链接</translation>
    </message>
    <message>
        <source>%1 broken links</source>
        <translation>%1 个损坏的链接</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>%1 个设备</translation>
    </message>
    <message>
        <source>%1 FIFOs</source>
        <translation>%1 个 FIFO</translation>
    </message>
    <message>
        <source>%1 sockets</source>
        <translation>%1 个套接字</translation>
    </message>
    <message>
        <source>%1 other special files</source>
        <translation>%1 个其他特殊文件</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 个文件</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 个文件</translation>
    </message>
    <message>
        <source>Changed while read: %1</source>
        <translation>读取时已更改：%1</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>已略过：%1</translation>
    </message>
    <message>
        <source>%1; changed while read: %2</source>
        <translation>%1；读取时已更改：%2</translation>
    </message>
    <message>
        <source>empty folder</source>
        <translation>空文件夹</translation>
    </message>
    <message>
        <source>link to a folder</source>
        <translation>指向文件夹的链接</translation>
    </message>
    <message>
        <source>broken link</source>
        <translation>损坏的链接</translation>
    </message>
    <message>
        <source>device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>套接字</translation>
    </message>
    <message>
        <source>special file</source>
        <translation>特殊文件</translation>
    </message>
    <message>
        <source>changed while read</source>
        <translation>读取时已更改</translation>
    </message>
</context>
</TS>
