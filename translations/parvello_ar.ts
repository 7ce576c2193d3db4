<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Extracting  </source>
        <translation>جارٍ الاستخراج  </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln ملف</numerusform>
            <numerusform>ملف واحد</numerusform>
            <numerusform>ملفان</numerusform>
            <numerusform>%Ln ملفات</numerusform>
            <numerusform>%Ln ملفًا</numerusform>
            <numerusform>%Ln ملف</numerusform>
        </translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>تحديد مجلد الوجهة</translation>
    </message>
    <message>
        <source>Extract to</source>
        <translation>استخراج إلى</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>الوجهة غير محددة</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>يرجى تحديد مجلد الوجهة.</translation>
    </message>
    <message>
        <source>Checking …  </source>
        <translation>جارٍ التحقق …  </translation>
    </message>
    <message>
        <source>Checked  </source>
        <translation>تم التحقق  </translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>أُلغي</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>جارٍ التحقق …</translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s) already exist in %1 (%2 differ).</source>
        <translation>
            <numerusform>يوجد في %1 بالفعل %Ln ملف (%2 مختلفة).</numerusform>
            <numerusform>يوجد في %1 بالفعل ملف واحد (%2 مختلفة).</numerusform>
            <numerusform>يوجد في %1 بالفعل ملفان (%2 مختلفة).</numerusform>
            <numerusform>يوجد في %1 بالفعل %Ln ملفات (%2 مختلفة).</numerusform>
            <numerusform>يوجد في %1 بالفعل %Ln ملفًا (%2 مختلفة).</numerusform>
            <numerusform>يوجد في %1 بالفعل %Ln ملف (%2 مختلفة).</numerusform>
        </translation>
    </message>
    <message>
        <source>Files exist</source>
        <translation>الملفات موجودة</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>استبدال</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>تخطي</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>الاحتفاظ بكليهما</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>جاهز</translation>
    </message>
    <message>
        <source>Opened  </source>
        <translation>تم الفتح  </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>تم  →  </translation>
    </message>
    <message numerus="yes">
        <source>%1 of %Ln file(s) written</source>
        <translation>
            <numerusform>كُتب %1 من %Ln ملف</numerusform>
            <numerusform>كُتب %1 من ملف واحد</numerusform>
            <numerusform>كُتب %1 من ملفان</numerusform>
            <numerusform>كُتب %1 من %Ln ملفات</numerusform>
            <numerusform>كُتب %1 من %Ln ملفًا</numerusform>
            <numerusform>كُتب %1 من %Ln ملف</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled: </source>
        <translation>أُلغي: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>خطأ: </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>جارٍ البدء …</translation>
    </message>
    <message>
        <source>Archive extracted:
</source>
        <translation>تم استخراج الأرشيف:
</translation>
    </message>
    <message numerus="yes">
        <source>%Ln item(s) extracted:
</source>
        <translation>
            <numerusform>تم استخراج %Ln عنصر:
</numerusform>
            <numerusform>تم استخراج عنصر واحد:
</numerusform>
            <numerusform>تم استخراج عنصران:
</numerusform>
            <numerusform>تم استخراج %Ln عناصر:
</numerusform>
            <numerusform>تم استخراج %Ln عنصرًا:
</numerusform>
            <numerusform>تم استخراج %Ln عنصر:
</numerusform>
        </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Could not open  </source>
        <translation>تعذّر الفتح  </translation>
    </message>
    <message>
        <source>Could not open</source>
        <translation>تعذّر الفتح</translation>
    </message>
    <message>
        <source>No application could open the file:
</source>
        <translation>لم يتمكن أي تطبيق من فتح الملف:
</translation>
    </message>
    <message>
        <source>Open with…</source>
        <translation>فتح باستخدام…</translation>
    </message>
    <message>
        <source>No temporary folder could be made: </source>
        <translation>تعذّر إنشاء مجلد مؤقت: </translation>
    </message>
    <message>
        <source>Unpacking the files dragged out …</source>
        <translation>جارٍ استخراج الملفات المسحوبة …</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Extracting</source>
        <translation>جارٍ الاستخراج</translation>
    </message>
    <message>
        <source>Handed over where dropped</source>
        <translation>سُلّمت إلى موضع الإفلات</translation>
    </message>
    <message>
        <source>Cancelled: nothing handed over</source>
        <translation>أُلغي: لم يُسلَّم شيء</translation>
    </message>
    <message>
        <source>Compare with folder</source>
        <translation>مقارنة بمجلد</translation>
    </message>
    <message>
        <source>Comparing  </source>
        <translation>جارٍ المقارنة  </translation>
    </message>
    <message>
        <source>Comparing …</source>
        <translation>جارٍ المقارنة …</translation>
    </message>
    <message>
        <source>Identical to </source>
        <translation>مطابق لـ </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>تمت المقارنة بـ </translation>
    </message>
</context>
<context>
    <name>ArchiveModel</name>
    <message>
        <source>
Cannot be unpacked: </source>
        <translation>
لا يمكن استخراجه: </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln ملف</numerusform>
            <numerusform>ملف واحد</numerusform>
            <numerusform>ملفان</numerusform>
            <numerusform>%Ln ملفات</numerusform>
            <numerusform>%Ln ملفًا</numerusform>
            <numerusform>%Ln ملف</numerusform>
        </translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>الحجم</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>بايت واحد</translation>
    </message>
</context>
<context>
    <name>ArchiveWindow</name>
    <message>
        <source>  &amp;Extract all</source>
        <translation>  &amp;استخراج الكل</translation>
    </message>
    <message>
        <source>  Extracting …</source>
        <translation>  جارٍ الاستخراج …</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>الوجهة</translation>
    </message>
    <message>
        <source>Extract &amp;to</source>
        <translation>استخراج &amp;إلى</translation>
    </message>
    <message>
        <source>The folder to unpack into</source>
        <translation>المجلد الذي يُستخرج إليه</translation>
    </message>
    <message>
        <source>Extraction progress</source>
        <translation>تقدّم الاستخراج</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Extract</source>
        <translation>استخراج</translation>
    </message>
    <message>
        <source>Compare with folder…</source>
        <translation>مقارنة بمجلد…</translation>
    </message>
    <message>
        <source>Each file of the archive against the file of its name in a folder</source>
        <translation>مقارنة كل ملف في الأرشيف بالملف الذي يحمل اسمه في مجلد</translation>
    </message>
    <message>
        <source>ARCHIVE</source>
        <translation>الأرشيف</translation>
    </message>
    <message>
        <source>Files in the archive</source>
        <translation>الملفات في الأرشيف</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>فتح</translation>
    </message>
    <message>
        <source>Extract…</source>
        <translation>استخراج…</translation>
    </message>
    <message>
        <source>Copy path</source>
        <translation>نسخ المسار</translation>
    </message>
    <message>
        <source>Back (Alt+Left)</source>
        <translation>رجوع (Alt+سهم لليسار)</translation>
    </message>
    <message>
        <source>Up (Alt+Up)</source>
        <translation>لأعلى (Alt+سهم لأعلى)</translation>
    </message>
    <message>
        <source>Filter names (Ctrl+F)</source>
        <translation>تصفية الأسماء (Ctrl+F)</translation>
    </message>
    <message>
        <source>Filter names</source>
        <translation>تصفية الأسماء</translation>
    </message>
    <message numerus="yes">
        <source>%Ln match(es)</source>
        <translation>
            <numerusform>%Ln نتيجة</numerusform>
            <numerusform>نتيجة واحدة</numerusform>
            <numerusform>نتيجتان</numerusform>
            <numerusform>%Ln نتائج</numerusform>
            <numerusform>%Ln نتيجة</numerusform>
            <numerusform>%Ln نتيجة</numerusform>
        </translation>
    </message>
    <message>
        <source> so far …</source>
        <translation> حتى الآن …</translation>
    </message>
    <message>
        <source>The filter narrows the list only: pick rows (Ctrl+A picks every match) to extract just those</source>
        <translation>التصفية تضيّق القائمة فقط: حدّد صفوفًا (Ctrl+A يحدد كل النتائج) لاستخراجها وحدها</translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract all %Ln file(s)</source>
        <translation>
            <numerusform>  &amp;استخراج الكل: %Ln ملف</numerusform>
            <numerusform>  &amp;استخراج الكل: ملف واحد</numerusform>
            <numerusform>  &amp;استخراج الكل: ملفان</numerusform>
            <numerusform>  &amp;استخراج الكل: %Ln ملفات</numerusform>
            <numerusform>  &amp;استخراج الكل: %Ln ملفًا</numerusform>
            <numerusform>  &amp;استخراج الكل: %Ln ملف</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>  &amp;Extract %Ln item(s)</source>
        <translation>
            <numerusform>  &amp;استخراج %Ln عنصر</numerusform>
            <numerusform>  &amp;استخراج عنصر واحد</numerusform>
            <numerusform>  &amp;استخراج عنصران</numerusform>
            <numerusform>  &amp;استخراج %Ln عناصر</numerusform>
            <numerusform>  &amp;استخراج %Ln عنصرًا</numerusform>
            <numerusform>  &amp;استخراج %Ln عنصر</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln file(s)</source>
        <translation>
            <numerusform>%Ln ملف</numerusform>
            <numerusform>ملف واحد</numerusform>
            <numerusform>ملفان</numerusform>
            <numerusform>%Ln ملفات</numerusform>
            <numerusform>%Ln ملفًا</numerusform>
            <numerusform>%Ln ملف</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading …  </source>
        <translation>جارٍ القراءة …  </translation>
    </message>
    <message numerus="yes">
        <source>  •  the archive declares %Ln</source>
        <translation>
            <numerusform>  •  يذكر الأرشيف %Ln</numerusform>
            <numerusform>  •  يذكر الأرشيف %Ln</numerusform>
            <numerusform>  •  يذكر الأرشيف %Ln</numerusform>
            <numerusform>  •  يذكر الأرشيف %Ln</numerusform>
            <numerusform>  •  يذكر الأرشيف %Ln</numerusform>
            <numerusform>  •  يذكر الأرشيف %Ln</numerusform>
        </translation>
    </message>
    <message>
        <source>Compared with </source>
        <translation>تمت المقارنة بـ </translation>
    </message>
    <message>
        <source>%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder</source>
        <translation>متطابقة: %1  •  مختلفة: %2  •  مفقودة: %3  •  في المجلد فقط: %4</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>الحالة</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>same</source>
        <translation>متطابق</translation>
    </message>
    <message>
        <source>differs</source>
        <translation>مختلف</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>مفقود</translation>
    </message>
    <message>
        <source>only in the folder</source>
        <translation>في المجلد فقط</translation>
    </message>
    <message numerus="yes">
        <source>and %Ln more file(s) alike, not listed</source>
        <translation>
            <numerusform>و%Ln ملف متطابقة أخرى غير مدرجة</numerusform>
            <numerusform>وملف واحد متطابقة أخرى غير مدرجة</numerusform>
            <numerusform>وملفان متطابقة أخرى غير مدرجة</numerusform>
            <numerusform>و%Ln ملفات متطابقة أخرى غير مدرجة</numerusform>
            <numerusform>و%Ln ملفًا متطابقة أخرى غير مدرجة</numerusform>
            <numerusform>و%Ln ملف متطابقة أخرى غير مدرجة</numerusform>
        </translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Open archive</source>
        <translation>فتح أرشيف</translation>
    </message>
    <message>
        <source>VARN archives (*.varn);;All files (*)</source>
        <translation>أرشيفات VARN (*.varn);;كل الملفات (*)</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>ليس أرشيفًا</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>هذا الملف ليس أرشيف VARN:
</translation>
    </message>
</context>
<context>
    <name>ConversionController</name>
    <message>
        <source>Select source folder</source>
        <translation>تحديد المجلد المصدر</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>كل الملفات (*.*)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>كل الملفات (*)</translation>
    </message>
    <message>
        <source>Select source file</source>
        <translation>تحديد الملف المصدر</translation>
    </message>
    <message>
        <source>Select destination folder</source>
        <translation>تحديد مجلد الوجهة</translation>
    </message>
    <message>
        <source>Missing source</source>
        <translation>المصدر غير محدد</translation>
    </message>
    <message>
        <source>Please select a source file or folder.</source>
        <translation>يرجى تحديد ملف أو مجلد مصدر.</translation>
    </message>
    <message>
        <source>Missing destination</source>
        <translation>الوجهة غير محددة</translation>
    </message>
    <message>
        <source>Please select a destination folder.</source>
        <translation>يرجى تحديد مجلد الوجهة.</translation>
    </message>
    <message>
        <source>Packing  </source>
        <translation>جارٍ الحزم  </translation>
    </message>
    <message>
        <source>Starting …</source>
        <translation>جارٍ البدء …</translation>
    </message>
    <message>
        <source>Folder exists</source>
        <translation>المجلد موجود</translation>
    </message>
    <message>
        <source> is a folder. Choose another archive name.</source>
        <translation> مجلد. اختر اسمًا آخر للأرشيف.</translation>
    </message>
    <message>
        <source>Source not found: </source>
        <translation>المصدر غير موجود: </translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>خطأ: </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>الملف موجود</translation>
    </message>
    <message>
        <source> already exists. Replace it?</source>
        <translation> موجود بالفعل. هل تريد استبداله؟</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>استبدال</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>جاهز</translation>
    </message>
    <message numerus="yes">
        <source>Scanning …  %Ln file(s)</source>
        <translation>
            <numerusform>جارٍ الفحص …  %Ln ملف</numerusform>
            <numerusform>جارٍ الفحص …  ملف واحد</numerusform>
            <numerusform>جارٍ الفحص …  ملفان</numerusform>
            <numerusform>جارٍ الفحص …  %Ln ملفات</numerusform>
            <numerusform>جارٍ الفحص …  %Ln ملفًا</numerusform>
            <numerusform>جارٍ الفحص …  %Ln ملف</numerusform>
        </translation>
    </message>
    <message>
        <source>Done  →  </source>
        <translation>تم  →  </translation>
    </message>
    <message>
        <source>Archive created:
</source>
        <translation>تم إنشاء الأرشيف:
</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>أُلغي</translation>
    </message>
</context>
<context>
    <name>ConverterApp</name>
    <message>
        <source>  &amp;Convert to VARN</source>
        <translation>  &amp;تحويل إلى VARN</translation>
    </message>
    <message>
        <source>  Converting …</source>
        <translation>  جارٍ التحويل …</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>المصدر</translation>
    </message>
    <message>
        <source>&amp;File or folder to compress</source>
        <translation>&amp;ملف أو مجلد للحزم</translation>
    </message>
    <message>
        <source>Click Browse or drag a file / folder here</source>
        <translation>انقر «استعراض» أو اسحب ملفًا / مجلدًا إلى هنا</translation>
    </message>
    <message>
        <source>Fol&amp;der</source>
        <translation>&amp;مجلد</translation>
    </message>
    <message>
        <source>&amp;Single file</source>
        <translation>ملف &amp;واحد</translation>
    </message>
    <message>
        <source>DESTINATION</source>
        <translation>الوجهة</translation>
    </message>
    <message>
        <source>&amp;Output folder</source>
        <translation>مجلد &amp;الحفظ</translation>
    </message>
    <message>
        <source>Where to save the .varn archive</source>
        <translation>مكان حفظ أرشيف ‪.varn‬</translation>
    </message>
    <message>
        <source>B&amp;rowse …</source>
        <translation>&amp;استعراض …</translation>
    </message>
    <message>
        <source>&amp;Archive name</source>
        <translation>اسم &amp;الأرشيف</translation>
    </message>
    <message>
        <source>Archive name</source>
        <translation>اسم الأرشيف</translation>
    </message>
    <message>
        <source>Convert to VARN</source>
        <translation>تحويل إلى VARN</translation>
    </message>
    <message>
        <source>Conversion progress</source>
        <translation>تقدّم التحويل</translation>
    </message>
    <message>
        <source>Cancel conversion</source>
        <translation>إلغاء التحويل</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Show in folder</source>
        <translation>إظهار في المجلد</translation>
    </message>
    <message>
        <source>No file manager could show the folder:
</source>
        <translation>لم يتمكن أي مدير ملفات من إظهار المجلد:
</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
</context>
<context>
    <name>Job</name>
    <message>
        <source>Ca&amp;ncel</source>
        <translation>&amp;إلغاء</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>تم بنجاح</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>إظهار في المجلد</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>جاهز</translation>
    </message>
</context>
<context>
    <name>OpenPath</name>
    <message>
        <source>Missing archive</source>
        <translation>الأرشيف غير محدد</translation>
    </message>
    <message>
        <source>Too many arguments</source>
        <translation>وسائط كثيرة جدًا</translation>
    </message>
    <message>
        <source> unpacks one archive. </source>
        <translation> يستخرج أرشيفًا واحدًا فقط. </translation>
    </message>
    <message>
        <source>No archive was given.</source>
        <translation>لم يُحدَّد أي أرشيف.</translation>
    </message>
    <message>
        <source>These arguments were not opened:
</source>
        <translation>لم تُفتح هذه الوسائط:
</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>غير موجود</translation>
    </message>
    <message>
        <source>This archive does not exist:
</source>
        <translation>هذا الأرشيف غير موجود:
</translation>
    </message>
    <message>
        <source>Not an archive</source>
        <translation>ليس أرشيفًا</translation>
    </message>
    <message>
        <source>This file is not a VARN archive:
</source>
        <translation>هذا الملف ليس أرشيف VARN:
</translation>
    </message>
    <message>
        <source> takes no argument. These arguments were not opened:
</source>
        <translation> لا يقبل أي وسيط. لم تُفتح هذه الوسائط:
</translation>
    </message>
    <message>
        <source>This file or folder does not exist:
</source>
        <translation>هذا الملف أو المجلد غير موجود:
</translation>
    </message>
    <message>
        <source>Parvello Converter opens one file or folder at a time. These arguments were not opened:
</source>
        <translation>يفتح Parvello Converter ملفًا أو مجلدًا واحدًا في كل مرة. لم تُفتح هذه الوسائط:
</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Missing source</source>
        <translation>المصدر غير محدد</translation>
    </message>
    <message>
        <source>%1 packs the files and folders given after it. None was given.</source>
        <translation>يحزم %1 الملفات والمجلدات المحددة بعده. لم يُحدَّد أي منها.</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>غير موجود</translation>
    </message>
    <message>
        <source>These files or folders do not exist:
%1</source>
        <translation>هذه الملفات أو المجلدات غير موجودة:
%1</translation>
    </message>
</context>
<context>
    <name>Theme</name>
    <message>
        <source>Browse: </source>
        <translation>استعراض: </translation>
    </message>
    <message>
        <source>&amp;Browse …</source>
        <translation>&amp;استعراض …</translation>
    </message>
</context>
<context>
    <name>WindowFrame</name>
    <message>
        <source>Parvello Converter  •  Custom VARN archive format</source>
        <translation>Parvello Converter  •  تنسيق أرشيف VARN خاص</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveController</name>
    <message>
        <source>Read-only archive</source>
        <translation>أرشيف للقراءة فقط</translation>
    </message>
    <message>
        <source>This archive is read-only and cannot be changed:
%1</source>
        <translation>هذا الأرشيف للقراءة فقط ولا يمكن تغييره:
%1</translation>
    </message>
    <message>
        <source>Add files</source>
        <translation>إضافة ملفات</translation>
    </message>
    <message>
        <source>Add folder</source>
        <translation>إضافة مجلد</translation>
    </message>
    <message>
        <source>Names exist</source>
        <translation>الأسماء موجودة</translation>
    </message>
    <message>
        <source>1 item added has a name the archive already holds.</source>
        <translation>عنصر واحد مُضاف له اسم موجود بالفعل في الأرشيف.</translation>
    </message>
    <message>
        <source>%1 items added have names the archive already holds.</source>
        <translation>عدد العناصر المُضافة التي لها أسماء موجودة بالفعل في الأرشيف: %1.</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>استبدال</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>تخطي</translation>
    </message>
    <message>
        <source>Keep both</source>
        <translation>الاحتفاظ بكليهما</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>جاهز</translation>
    </message>
    <message>
        <source>Checking …</source>
        <translation>جارٍ التحقق …</translation>
    </message>
    <message>
        <source>Remove 1 item from the archive?</source>
        <translation>هل تريد إزالة عنصر واحد من الأرشيف؟</translation>
    </message>
    <message>
        <source>Remove %1 items from the archive?</source>
        <translation>هل تريد إزالة العناصر من الأرشيف؟ العدد: %1</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Changing the archive …</source>
        <translation>جارٍ تغيير الأرشيف …</translation>
    </message>
    <message>
        <source>Cancelled: the archive is unchanged</source>
        <translation>أُلغي: لم يتغير الأرشيف</translation>
    </message>
    <message>
        <source>Error: %1</source>
        <translation>خطأ: %1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>%1 added</source>
        <translation>المُضاف: %1</translation>
    </message>
    <message>
        <source>%1 replaced</source>
        <translation>المُستبدَل: %1</translation>
    </message>
    <message>
        <source>%1 kept beside</source>
        <translation>المُحتفَظ به بجانبه: %1</translation>
    </message>
    <message>
        <source>%1 skipped</source>
        <translation>المُتخطّى: %1</translation>
    </message>
    <message>
        <source>%1 removed</source>
        <translation>المُزال: %1</translation>
    </message>
    <message>
        <source>Nothing changed</source>
        <translation>لم يتغير شيء</translation>
    </message>
    <message>
        <source>Changed: %1</source>
        <translation>تم التغيير: %1</translation>
    </message>
</context>
<context>
    <name>parvello::ArchiveWindow</name>
    <message>
        <source>Add files…</source>
        <translation>إضافة ملفات…</translation>
    </message>
    <message>
        <source>Add folder…</source>
        <translation>إضافة مجلد…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>  Changing the archive …</source>
        <translation>  جارٍ تغيير الأرشيف …</translation>
    </message>
</context>
<context>
    <name>parvello::ConversionController</name>
    <message>
        <source>%1 items</source>
        <translation>العناصر: %1</translation>
    </message>
    <message>
        <source>1 empty folder</source>
        <translation>مجلد فارغ واحد</translation>
    </message>
    <message>
        <source>1 link to a folder</source>
        <translation>ارتباط واحد إلى مجلد</translation>
    </message>
    <message>
        <source>1 broken link</source>
        <translation>ارتباط معطوب واحد</translation>
    </message>
    <message>
        <source>1 device</source>
        <translation>جهاز واحد</translation>
    </message>
    <message>
        <source>1 FIFO</source>
        <translation>FIFO واحد</translation>
    </message>
    <message>
        <source>1 socket</source>
        <translation>مقبس واحد</translation>
    </message>
    <message>
        <source>1 other special file</source>
        <translation>ملف خاص آخر واحد</translation>
    </message>
    <message>
        <source>%1 empty folders</source>
        <translation>مجلدات فارغة: %1</translation>
    </message>
    <message>
        <source>%1 links to folders</source>
        <translation>ارتباطات إلى مجلدات: %1</translation>
    </message>
    <message>
        <source>%1 broken links</source>
        <translation>ارتباطات معطوبة: %1</translation>
    </message>
    <message>
        <source>%1 devices</source>
        <translation>أجهزة: %1</translation>
    </message>
    <message>
        <source>%1 FIFOs</source>
        <translation>FIFO: %1</translation>
    </message>
    <message>
        <source>%1 sockets</source>
        <translation>مقابس: %1</translation>
    </message>
    <message>
        <source>%1 other special files</source>
        <translation>ملفات خاصة أخرى: %1</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>ملف واحد</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>الملفات: %1</translation>
    </message>
    <message>
        <source>Changed while read: %1</source>
        <translation>تغيّر أثناء القراءة: %1</translation>
    </message>
    <message>
        <source>Left out: %1</source>
        <translation>المُستبعَد: %1</translation>
    </message>
    <message>
        <source>%1; changed while read: %2</source>
        <translation>%1؛ تغيّر أثناء القراءة: %2</translation>
    </message>
    <message>
        <source>empty folder</source>
        <translation>مجلد فارغ</translation>
    </message>
    <message>
        <source>link to a folder</source>
        <translation>ارتباط إلى مجلد</translation>
    </message>
    <message>
        <source>broken link</source>
        <translation>ارتباط معطوب</translation>
    </message>
    <message>
        <source>device</source>
        <translation>جهاز</translation>
    </message>
    <message>
        <source>FIFO</source>
        <translation>FIFO</translation>
    </message>
    <message>
        <source>socket</source>
        <translation>مقبس</translation>
    </message>
    <message>
        <source>special file</source>
        <translation>ملف خاص</translation>
    </message>
    <message>
        <source>changed while read</source>
        <translation>تغيّر أثناء القراءة</translation>
    </message>
</context>
</TS>
