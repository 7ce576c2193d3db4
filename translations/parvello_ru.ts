<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation>Извлечение  </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln файл</numerusform>
            <numerusform>%Ln файла</numerusform>
            <numerusform>%Ln файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Выбор папки назначения</translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation>Извлечь в</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Не указана папка назначения</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Выберите папку назначения.</translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation>Проверка …  </translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation>Проверено  </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Проверка …</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>В %1 уже есть %Ln файл (отличаются: %2).</numerusform>
            <numerusform>В %1 уже есть %Ln файла (отличаются: %2).</numerusform>
            <numerusform>В %1 уже есть %Ln файлов (отличаются: %2).</numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation>Файлы уже существуют</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Сохранить оба</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation>Открыто  </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Готово  →  </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>Записано %1 из %Ln файла</numerusform>
            <numerusform>Записано %1 из %Ln файлов</numerusform>
            <numerusform>Записано %1 из %Ln файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>Отменено: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Ошибка: </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Запуск …</translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation>Архив извлечён:
</translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>Извлечён %Ln элемент:
</numerusform>
            <numerusform>Извлечено %Ln элемента:
</numerusform>
            <numerusform>Извлечено %Ln элементов:
</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation>Не удалось открыть  </translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>Не удалось открыть</translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation>Ни одно приложение не смогло открыть файл:
</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>Открыть с помощью…</translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation>Не удалось создать временную папку: </translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation>Извлечение перетащенных файлов …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation>Извлечение</translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation>Передано в место назначения</translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation>Отменено: ничего не передано</translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation>Сравнить с папкой</translation>
    </message>
    <message>
        <source>Comparing  </source>
        <translation>Сравнение  </translation>
    </message>
    <message>
        <source>Comparing …</source>
        <translation>Сравнение …</translation>
    </message>
    <message>
        <source>Identical to </source>
        <translation>Совпадает с </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Сравнено с </translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation>
Нельзя извлечь: </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln файл</numerusform>
            <numerusform>%Ln файла</numerusform>
            <numerusform>%Ln файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 байт</translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>  &amp;Extract all</source>
        <translation>  &amp;Извлечь всё</translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation>  Извлечение …</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>НАЗНАЧЕНИЕ</translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation>Извлечь &amp;в</translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation>Папка, в которую извлекать</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>Ход извлечения</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>Извлечь</translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation>Сравнить с папкой…</translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation>Сравнить каждый файл архива с одноимённым файлом в папке</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>АРХИВ</translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation>Файлы в архиве</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>Извлечь…</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>Копировать путь</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>Назад (Alt+Стрелка влево)</translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation>Вверх (Alt+Стрелка вверх)</translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation>Фильтр по имени (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation>Фильтр по имени</translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln совпадение</numerusform>
            <numerusform>%Ln совпадения</numerusform>
            <numerusform>%Ln совпадений</numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation> пока …</translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation>Фильтр только сужает список: выделите строки (Ctrl+A выделяет все совпадения), чтобы извлечь только их</translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  &amp;Извлечь %Ln файл</numerusform>
            <numerusform>  &amp;Извлечь все %Ln файла</numerusform>
            <numerusform>  &amp;Извлечь все %Ln файлов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  &amp;Извлечь %Ln элемент</numerusform>
            <numerusform>  &amp;Извлечь %Ln элемента</numerusform>
            <numerusform>  &amp;Извлечь %Ln элементов</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln файл</numerusform>
            <numerusform>%Ln файла</numerusform>
            <numerusform>%Ln файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation>Чтение …  </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  по данным архива: %Ln</numerusform>
            <numerusform>  •  по данным архива: %Ln</numerusform>
            <numerusform>  •  по данным архива: %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>Сравнено с </translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation>совпадают: %1  •  отличаются: %2  •  отсутствуют: %3  •  только в папке: %4</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>same</source>
        <translation>совпадает</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>отличается</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>отсутствует</translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation>только в папке</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>и ещё %Ln совпадающий файл, не показан</numerusform>
            <numerusform>и ещё %Ln совпадающих файла, не показаны</numerusform>
            <numerusform>и ещё %Ln совпадающих файлов, не показаны</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation>Открыть архив</translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation>Архивы VARN (*.varn);;Все файлы (*)</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>Не архив</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Этот файл не является архивом VARN:
</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation>Выбор исходной папки</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation>Выбор исходного файла</translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>Выбор папки назначения</translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation>Не указан источник</translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation>Выберите исходный файл или папку.</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>Не указана папка назначения</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>Выберите папку назначения.</translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation>Упаковка  </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>Запуск …</translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation>Папка уже существует</translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation> — это папка. Выберите другое имя архива.</translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation>Источник не найден: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Ошибка: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>Файл уже существует</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> уже существует. Заменить?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>Поиск файлов …  %Ln файл</numerusform>
            <numerusform>Поиск файлов …  %Ln файла</numerusform>
            <numerusform>Поиск файлов …  %Ln файлов</numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>Готово  →  </translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation>Архив создан:
</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Отменено</translation>
    </message>
</context>
<context>
    <name>ConverterApp</name>
    <message>
        <source>  &amp;Convert to VARN</source>
        <translation>  &amp;Преобразовать в VARN</translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation>  Преобразование …</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>ИСТОЧНИК</translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation>&amp;Файл или папка для упаковки</translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation>Нажмите «Обзор» или перетащите сюда файл / папку</translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation>Па&amp;пка</translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation>&amp;Один файл</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>НАЗНАЧЕНИЕ</translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation>Папка &amp;сохранения</translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation>Куда сохранить архив .varn</translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation>О&amp;бзор …</translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation>&amp;Имя архива</translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation>Имя архива</translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation>Преобразовать в VARN</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>Ход преобразования</translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation>Отменить преобразование</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation>Ни один файловый менеджер не смог показать папку:
</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
</context>
<context>
    <name>Job</name>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>О&amp;тмена</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation>Не указан архив</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>Слишком много аргументов</translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation> извлекает только один архив. </translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation>Архив не указан.</translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation>Эти аргументы не были открыты:
</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найдено</translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation>Этот архив не существует:
</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>Не архив</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>Этот файл не является архивом VARN:
</translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation> не принимает аргументов. Эти аргументы не были открыты:
</translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation>Этот файл или папка не существует:
</translation>
    </message>
    <message>
        <source>Parvello Converter opens one file or folder at a time. These arguments were not opened:
</source>
        <translation>Parvello Converter открывает только один файл или папку за раз. Эти аргументы не были открыты:
</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Missing source</source>
        <translation>Не указан источник</translation>
    </message>
    <message>
        <source>%1 packs the files and folders given after it. None was given.</source>
        <translation>%1 упаковывает файлы и папки, указанные после него. Ничего не указано.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>Не найдено</translation>
    </message>
    <message>
        <source>These files or folders do not exist:
%1</source>
        <translation>Эти файлы или папки не существуют:
%1</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation>Обзор: </translation>
    </message>
    <message>
        <source>&amp;Browse …</source>
        <translation>&amp;Обзор …</translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation>Parvello Converter  •  Собственный формат архивов VARN</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveController</name>
    <message>
        <source>Read-only archive</source>
        <translation>Архив только для чтения</translation>
    </message>
    <message>
        <source>This archive is read-only and cannot be changed:
%1</source>
        <translation>Этот архив доступен только для чтения и не может быть изменён:
%1</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>Добавить файлы</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>Добавить папку</translation>
    </message>
    <message>
        <source>Names exist</source>
        <translation>Имена уже существуют</translation>
    </message>
    <message>
        <source>1 item added has a name the archive already holds.</source>
        <translation>У добавляемого элемента (1) имя, которое уже есть в архиве.</translation>
    </message>
    <message>
        <source>%1 items added have names the archive already holds.</source>
        <translation>У добавляемых элементов (%1) имена, которые уже есть в архиве.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>Сохранить оба</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>Проверка …</translation>
    </message>
    <message>
        <source>Remove 1 item from the archive?</source>
        <translation>Удалить элемент (1) из архива?</translation>
    </message>
    <message>
        <source>Remove %1 items from the archive?</source>
        <translation>Удалить элементы (%1) из архива?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Changing the archive …</source>
        <translation>Изменение архива …</translation>
    </message>
    <message>
        <source>Cancelled: the archive is unchanged</source>
        <translation>Отменено: архив не изменён</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>Ошибка: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>добавлено: %1</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>заменено: %1</translation>
    </message>
    <message>
        <source>%1 kept beside</source>
        <translation>сохранено рядом: %1</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>пропущено: %1</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>удалено: %1</translation>
    </message>
    <message>
        <source>Nothing changed</source>
        <translation>Ничего не изменено</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>Изменено: %1</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveWindow</name>
    <message>
        <source>Add files…</source>
        <translation>Добавить файлы…</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>Добавить папку…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>  Changing the archive …</source>
        <translation>  Изменение архива …</translation>
    </message>
</context>
<context>
    <name>parvello::ConversionController</name>
    <message>
        <source>%1 items</source>
        <translation>Элементов: %1</translation>
    </message>
    <message>
        <source>1 empty folder</source>
        <translation>пустая папка: 1</translation>
    </message>
    <message>
        <source>1 link to a folder</source>
        <translation>ссылка на папку: 1</translation>
    </message>
    <message>
        <source>1 broken link</source>
        <translation>битая ссылка: 1</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>устройство: 1</translation>
    </message>
    <message>
        <source>1 FIFO</source>
        <translation>FIFO: 1</translation>
    </message>
    <message>
        <source>1 socket</source>
        <translation>сокет: 1</translation>
    </message>
    <message>
        <source>1 other special file</source>
        <translation>другой специальный файл: 1</translation>
    </message>
    <message>
        <source>%1 empty folders</source>
        <translation>пустых папок: %1</translation>
    </message>
    <message>
        <source>%1 links to folders</source>
        <translation>ссылок на папки: %1</translation>
    </message>
    <message>
        <source>%1 broken links</source>
        <translation>битых ссылок: %1</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>устройств: %1</translation>
    </message>
    <message>
        <source>%1 FIFOs</source>
        <translation>FIFO: %1</translation>
    </message>
    <message>
        <source>%1 sockets</source>
        <translation>сокетов: %1</translation>
    </message>
    <message>
        <source>%1 other special files</source>
        <translation>других специальных файлов: %1</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>файл: 1</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>файлов: %1</translation>
    </message>
    <message>
        <source>Changed while read: %1</source>
        <translation>Изменено во время чтения: %1</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>Пропущено: %1</translation>
    </message>
    <message>
        <source>%1; changed while read: %2</source>
        <translation>%1; изменено во время чтения: %2</translation>
    </message>
    <message>
        <source>empty folder</source>
        <translation>пустая папка</translation>
    </message>
    <message>
        <source>link to a folder</source>
        <translation>ссылка на папку</translation>
    </message>
    <message>
        <source>broken link</source>
        <translation>битая ссылка</translation>
    </message>
    <message>
        <source>device</source>
        <translation>устройство</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>сокет</translation>
    </message>
    <message>
        <source>special file</source>
        <translation>специальный файл</translation>
    </message>
    <message>
        <source>changed while read</source>
        <translation>изменён во время чтения</translation>
    </message>
</context>
</TS>
