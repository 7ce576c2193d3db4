<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation>展開中  </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln 個のファイル</numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>展開先フォルダーの選択</translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation>展開先</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>展開先がありません</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>展開先のフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation>確認中 …  </translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation>確認済み  </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>キャンセルしました</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>確認中 …</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>%1 には既に %Ln 個のファイルがあります (うち %2 個は内容が異なります)。</numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation>ファイルが既にあります</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>両方を残す</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation>開きました  </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>完了  →  </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>%Ln 個中 %1 個のファイルを書き込みました</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>キャンセルしました: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>エラー: </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>開始しています …</translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation>アーカイブを展開しました:
</translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>%Ln 個の項目を展開しました:
</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation>開けませんでした  </translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>開けませんでした</translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation>このファイルを開けるアプリがありません:
</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>プログラムから開く…</translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation>一時フォルダーを作成できませんでした: </translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation>ドラッグしたファイルを展開しています …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation>展開中</translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation>ドロップ先に渡しました</translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation>キャンセルしました: 何も渡していません</translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation>フォルダーと比較</translation>
    </message>
    <message>
        <source>Comparing  </source>
        <translation>比較中  </translation>
    </message>
    <message>
        <source>Comparing …</source>
        <translation>比較中 …</translation>
    </message>
    <message>
        <source>Identical to </source>
        <translation>内容が一致: </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>比較対象: </translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation>
展開できません: </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln 個のファイル</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 バイト</translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>  &amp;Extract all</source>
        <translation>  すべて展開(&amp;E)</translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation>  展開中 …</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>展開先</translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation>展開先(&amp;T)</translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation>展開先のフォルダー</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>展開の進行状況</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>展開</translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation>フォルダーと比較…</translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation>アーカイブの各ファイルを、フォルダー内の同名のファイルと比較します</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>アーカイブ</translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation>アーカイブ内のファイル</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>展開…</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>パスのコピー</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>戻る (Alt+←)</translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation>上へ (Alt+↑)</translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation>名前で絞り込み (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation>名前で絞り込み</translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln 件一致</numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation> (検索中) …</translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation>絞り込みは一覧の表示だけを変えます。一部だけを展開するには行を選択してください (Ctrl+A で一致したものをすべて選択)</translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  %Ln 個のファイルをすべて展開(&amp;E)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  %Ln 個の項目を展開(&amp;E)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln 個のファイル</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation>読み込み中 …  </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  アーカイブの記載は %Ln 個</numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>比較対象: </translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation>一致 %1  •  相違 %2  •  欠落 %3  •  フォルダーのみ %4</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>same</source>
        <translation>一致</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>相違</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>欠落</translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation>フォルダーのみ</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>ほかに一致するファイル %Ln 個 (一覧には表示していません)</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation>アーカイブを開く</translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation>VARN アーカイブ (*.varn);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>アーカイブではありません</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>このファイルは VARN アーカイブではありません:
</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation>元のフォルダーの選択</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>すべてのファイル (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation>元のファイルの選択</translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>展開先フォルダーの選択</translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation>元のファイルがありません</translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation>元のファイルまたはフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>展開先がありません</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>展開先のフォルダーを選択してください。</translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation>まとめています  </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>開始しています …</translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation>同名のフォルダーがあります</translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation> はフォルダーです。別のアーカイブ名を指定してください。</translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation>元のファイルが見つかりません: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>エラー: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>ファイルが既にあります</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> は既に存在します。置き換えますか?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>スキャン中 …  %Ln 個のファイル</numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>完了  →  </translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation>アーカイブを作成しました:
</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>キャンセルしました</translation>
    </message>
</context>
<context>
    <name>ConverterApp</name>
    <message>
        <source>  &amp;Convert to VARN</source>
        <translation>  VARN に変換(&amp;C)</translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation>  変換中 …</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>変換元</translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation>まとめるファイルまたはフォルダー(&amp;F)</translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation>[参照] をクリックするか、ファイル / フォルダーをここにドラッグします</translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation>フォルダー(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation>単一のファイル(&amp;S)</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>展開先</translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation>保存先フォルダー(&amp;O)</translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation>.varn アーカイブの保存先</translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation>参照(&amp;R) …</translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation>アーカイブ名(&amp;A)</translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation>アーカイブ名</translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation>VARN に変換</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>変換の進行状況</translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation>変換をキャンセル</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation>フォルダーに表示</translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation>フォルダーを表示できるファイル マネージャーがありません:
</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
</context>
<context>
    <name>Job</name>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>キャンセル(&amp;N)</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>フォルダーに表示</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation>アーカイブがありません</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>引数が多すぎます</translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation> で展開できるアーカイブは 1 つです。</translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation>アーカイブが指定されていません。</translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation>次の引数は開きませんでした:
</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation>このアーカイブは存在しません:
</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>アーカイブではありません</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>このファイルは VARN アーカイブではありません:
</translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation> は引数を取りません。次の引数は開きませんでした:
</translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation>このファイルまたはフォルダーは存在しません:
</translation>
    </message>
    <message>
        <source>Parvello Converter opens one file or folder at a time. These arguments were not opened:
</source>
        <translation>Parvello Converter で一度に開けるファイルまたはフォルダーは 1 つです。次の引数は開きませんでした:
</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Missing source</source>
        <translation>元のファイルがありません</translation>
    </message>
    <message>
        <source>%1 packs the files and folders given after it. None was given.</source>
        <translation>%1 は後に指定したファイルとフォルダーをまとめます。何も指定されていません。</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>見つかりません</translation>
    </message>
    <message>
        <source>These files or folders do not exist:
%1</source>
        <translation>次のファイルまたはフォルダーは存在しません:
%1</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation>参照: </translation>
    </message>
    <message>
        <source>&amp;Browse …</source>
        <translation>参照(&amp;B) …</translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation>Parvello Converter  •  独自の VARN アーカイブ形式</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveController</name>
    <message>
        <source>Read-only archive</source>
        <translation>読み取り専用のアーカイブ</translation>
    </message>
    <message>
        <source>This archive is read-only and cannot be changed:
%1</source>
        <translation>このアーカイブは読み取り専用のため変更できません:
%1</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>ファイルの追加</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>フォルダーの追加</translation>
    </message>
    <message>
        <source>Names exist</source>
        <translation>同名の項目があります</translation>
    </message>
    <message>
        <source>1 item added has a name the archive already holds.</source>
        <translation>追加する 1 個の項目と同じ名前が、アーカイブに既にあります。</translation>
    </message>
    <message>
        <source>%1 items added have names the archive already holds.</source>
        <translation>追加する %1 個の項目と同じ名前が、アーカイブに既にあります。</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>両方を残す</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>準備完了</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>確認中 …</translation>
    </message>
    <message>
        <source>Remove 1 item from the archive?</source>
        <translation>アーカイブから 1 個の項目を削除しますか?</translation>
    </message>
    <message>
        <source>Remove %1 items from the archive?</source>
        <translation>アーカイブから %1 個の項目を削除しますか?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Changing the archive …</source>
        <translation>アーカイブを変更しています …</translation>
    </message>
    <message>
        <source>Cancelled: the archive is unchanged</source>
        <translation>キャンセルしました: アーカイブは変更されていません</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>エラー: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>%1 個を追加</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>%1 個を置き換え</translation>
    </message>
    <message>
        <source>%1 kept beside</source>
        <translation>%1 個を両方残す</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>%1 個をスキップ</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>%1 個を削除</translation>
    </message>
    <message>
        <source>Nothing changed</source>
        <translation>変更はありません</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>変更しました: %1</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveWindow</name>
    <message>
        <source>Add files…</source>
        <translation>ファイルの追加…</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>フォルダーの追加…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>  Changing the archive …</source>
        <translation>  アーカイブを変更しています …</translation>
    </message>
</context>
<context>
    <name>parvello::ConversionController</name>
    <message>
        <source>%1 items</source>
        <translation>%1 個の項目</translation>
    </message>
    <message>
        <source>1 empty folder</source>
        <translation>空のフォルダー 1 個</translation>
    </message>
    <message>
        <source>1 link to a folder</source>
        <translation>フォルダーへのリンク 1 個</translation>
    </message>
    <message>
        <source>1 broken link</source>
        <translation>壊れたリンク 1 個</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>デバイス 1 個</translation>
    </message>
    <message>
        <source>1 FIFO</source>
        <translation>FIFO 1 個</translation>
    </message>
    <message>
        <source>1 socket</source>
        <translation>ソケット 1 個</translation>
    </message>
    <message>
        <source>1 other special file</source>
        <translation>その他の特殊ファイル 1 個</translation>
    </message>
    <message>
        <source>%1 empty folders</source>
        <translation>空のフォルダー %1 個</translation>
    </message>
    <message>
        <source>%1 links to folders</source>
        <translation>フォルダーへのリンク %1 個</translation>
    </message>
    <message>
        <source>%1 broken links</source>
        <translation>壊れたリンク %1 個</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>デバイス %1 個</translation>
    </message>
    <message>
        <source>%1 FIFOs</source>
        <translation>FIFO %1 個</translation>
    </message>
    <message>
        <source>%1 sockets</source>
        <translation>ソケット %1 個</translation>
    </message>
    <message>
        <source>%1 other special files</source>
        <translation>その他の特殊ファイル %1 個</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>ファイル 1 個</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>ファイル %1 個</translation>
    </message>
    <message>
        <source>Changed while read: %1</source>
        <translation>読み取り中に変更: %1</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>除外: %1</translation>
    </message>
    <message>
        <source>%1; changed while read: %2</source>
        <translation>%1; 読み取り中に変更: %2</translation>
    </message>
    <message>
        <source>empty folder</source>
        <translation>空のフォルダー</translation>
    </message>
    <message>
        <source>link to a folder</source>
        <translation>フォルダーへのリンク</translation>
    </message>
    <message>
        <source>broken link</source>
        <translation>壊れたリンク</translation>
    </message>
    <message>
        <source>device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>ソケット</translation>
    </message>
    <message>
        <source>special file</source>
        <translation>特殊ファイル</translation>
    </message>
    <message>
        <source>changed while read</source>
        <translation>読み取り中に変更</translation>
    </message>
</context>
</TS>
