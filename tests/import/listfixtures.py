#!/usr/bin/python3
"""Writes the class-list spreadsheets the tests read, with Debian's xlwt (.xls)
and openpyxl (.xlsx), never with the program's own code.

    listfixtures.py OUTDIR            the fixtures of the tests
    listfixtures.py OUTDIR --big N    buyuk.xls and buyuk.xlsx: one school of N
                                      students in classes of 40 (benchmark)

The layout is that of the national school system's "Excel" class list: banner
rows over merged cells, per class a title row, the class teacher, a heading row
(S.No | Öğrenci No | Adı | Soyadı | Cinsiyeti | Pansiyon Durum), the students and
a footer, with an empty row or two between the blocks. The second block starts
one column further right; school numbers come as numbers and as text, names
with trailing spaces."""

import datetime
import io
import os
import random
import struct
import sys

import olefile
import openpyxl
import xlwt
from xlwt import CompoundDoc


def identity(seed):
    """A national identity number with right check digits, from nine digits."""
    rnd = random.Random(seed)
    d = [rnd.randint(1, 9)] + [rnd.randint(0, 9) for _ in range(8)]
    d.append(((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10)
    d.append(sum(d) % 10)
    return "".join(str(x) for x in d)


# Per class: title, teacher line (one cell, or label and name in two cells),
# first column, students (number, number as text?, first name, surname, sex).
CLASSES = [
    {
        "title": "15 - 9. Sınıf / A Şubesi (Sayısal) Sınıf Listesi",
        "teacher": ("Sınıf Öğretmeni : AYTEN KORKMAZ",),
        "column": 0,
        "students": [
            (101, False, "İLKNUR ", "IŞIK", "Kız"),
            (102, True, "ŞÜKRÜ", "DOĞAN ", "Erkek"),
            (103, False, "ÇAĞLA İPEK", "YILDIRIM", "Kız"),
        ],
    },
    {
        "title": "16 - 9. Sınıf / B Şubesi (Eşit Ağırlık) Sınıf Listesi",
        "teacher": ("Sınıf Öğretmeni :", "MURAT ÖZDEMİR"),
        "column": 1,
        "students": [
            (201, True, "YİĞİT", "ARSLAN", "Erkek"),
            (202, False, "IRMAK", "GÜNEŞ", "Kız"),
            (203, False, "ĞÜLİZAR", "ÖZTÜRK", "Kız"),
        ],
    },
]

HEADINGS = ["S.No", "Öğrenci No", "Adı", "Soyadı", "Cinsiyeti", "Pansiyon Durum"]
BANNER = ["T.C.", "ANKARA VALİLİĞİ", "Çankaya / Atatürk Anadolu Lisesi Müdürlüğü"]


def eokul_rows(classes):
    """The sheet as (row, column, value, merge width) cells."""
    cells = []
    r = 0
    for text in BANNER:
        cells.append((r, 0, text, 6))
        r += 1
    r += 1
    for block in classes:
        c0 = block["column"]
        cells.append((r, c0, block["title"], 6))
        r += 1
        for i, part in enumerate(block["teacher"]):
            cells.append((r, c0 + 2 * i, part, 2 if len(block["teacher"]) > 1 else 6))
        r += 1
        cells.append((r, c0, "Sınıf Müdür Yrd : HASAN ÇELİK", 6))
        r += 1
        for i, h in enumerate(HEADINGS):
            cells.append((r, c0 + i, h, 1))
        r += 1
        girls = 0
        for n, (number, as_text, first, last, sex) in enumerate(block["students"], 1):
            values = [n, str(number) if as_text else number, first, last, sex, "Gündüzlü"]
            for i, v in enumerate(values):
                cells.append((r, c0 + i, v, 1))
            girls += sex == "Kız"
            r += 1
        cells.append((r, c0, "Kız Öğrenci Sayısı : %d" % girls, 3))
        r += 1
        cells.append((r, c0, "Erkek Öğrenci Sayısı : %d" % (len(block["students"]) - girls), 3))
        r += 1
        cells.append((r, c0, "Toplam Öğrenci Sayısı : %d" % len(block["students"]), 3))
        r += 1
        cells.append((r, c0, "12.09.2025 10:15:22", 2))
        r += 3
    return cells


def write_xls(path, cells, filepass=False):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Sınıf Listesi")
    for r, c, v, width in cells:
        if width > 1:
            sheet.write_merge(r, r, c, c + width - 1, v)
        else:
            sheet.write(r, c, v)
    book.add_sheet("Boş")
    data = book.get_biff_data()
    if filepass:
        data = with_filepass(data)
    CompoundDoc.XlsDoc().save(path, data)


def with_filepass(data):
    """The workbook stream with a FILEPASS record after its first BOF, as Excel
    writes a workbook saved with a password (the sheets' offsets moved on)."""
    record = struct.pack("<HHHHH", 0x002F, 54, 1, 1, 1) + bytes(range(48))
    bof_end = 4 + struct.unpack_from("<H", data, 2)[0]
    out = bytearray(data[:bof_end] + record + data[bof_end:])
    pos = bof_end + len(record)
    while pos < len(out):
        rid, size = struct.unpack_from("<HH", out, pos)
        if rid == 0x0085:  # BOUNDSHEET: the stream offset of a sheet's BOF
            offset = struct.unpack_from("<I", out, pos + 4)[0]
            struct.pack_into("<I", out, pos + 4, offset + len(record))
        if rid == 0x000A:  # EOF of the workbook globals
            break
        pos += 4 + size
    return bytes(out)


def write_xlsx(path, cells):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sınıf Listesi"
    for r, c, v, width in cells:
        sheet.cell(row=r + 1, column=c + 1, value=v)
        if width > 1:
            sheet.merge_cells(start_row=r + 1, start_column=c + 1, end_row=r + 1,
                              end_column=c + width)
    book.create_sheet("Boş")
    book.save(path)


def write_student_screen(path):
    """A copy of the student screen: identity numbers as numbers, dates as
    date cells, the class in its own column."""
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.append(["T.C. Kimlik No", "Adı", "Soyadı", "Okul No", "Doğum Tarihi", "Doğum Yeri",
                  "Cinsiyeti", "Sınıfı"])
    sheet.append([int(identity(1)), "ELİF", "KAYA", 301, datetime.datetime(2010, 3, 14),
                  "ANKARA", "Kız", "10. Sınıf / A Şubesi"])
    sheet.append([identity(2), "BURAK", "ŞAHİN", "302", "05.11.2009", "İZMİR", "Erkek",
                  "10/A"])
    for row in sheet.iter_rows(min_row=2, min_col=5, max_col=5):
        for cell in row:
            cell.number_format = "DD.MM.YYYY"
    book.save(path)


def write_csv(path, encoding, separator, bom=False):
    lines = [
        ["Okul No", "Adı Soyadı", "Sınıfı", "Cinsiyeti", "T.C. Kimlik No", "Doğum Tarihi",
         "Doğum Yeri"],
        ["401", "ŞEYMA IŞIKGÜN", "11-C", "Kız", identity(3), "01.02.2008", "MUĞLA"],
        ["402", '"ÖMER, ÇİFTÇİ"', "11-C", "Erkek", "", "", "İSTANBUL"],
    ]
    text = "\r\n".join(separator.join(line) for line in lines) + "\r\n"
    raw = text.encode(encoding)
    with open(path, "wb") as f:
        f.write((b"\xef\xbb\xbf" if bom else b"") + raw)


def write_unknown_headings(path):
    text = "Numara;İsim Soyisim;Cins\n501;NAZLI ERDOĞAN;K\n502;ONUR İNCE;E\n"
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))


def compound_file(streams):
    """A compound file of 512-byte sectors holding the given streams (each
    padded to 4096 bytes or more, so none goes in the mini stream)."""
    endchain, freesect, fatsect = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    data = []
    fat = [fatsect, endchain]
    entries = []
    sector = 2
    for name, content in streams:
        content = content + b"\0" * max(0, 4096 - len(content))
        content += b"\0" * (-len(content) % 512)
        count = len(content) // 512
        fat += [sector + i + 1 for i in range(count - 1)] + [endchain]
        entries.append((name, sector, len(content)))
        data.append(content)
        sector += count
    assert len(fat) <= 128
    fat += [freesect] * (128 - len(fat))

    def entry(name, kind, left, right, child, start, size):
        raw = name.encode("utf-16-le") + b"\0\0"
        return (raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), kind, 1) +
                struct.pack("<III", left, right, child) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16 +
                struct.pack("<IQ", start, size))

    nostream = 0xFFFFFFFF
    directory = entry("Root Entry", 5, nostream, nostream, 1, endchain, 0)
    for i, (name, start, size) in enumerate(entries):
        left = i + 2 if i + 1 < len(entries) else nostream
        directory += entry(name, 2, left, nostream, nostream, start, size)
    directory = directory.ljust(512, b"\0")
    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16 +
              struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6 +
              struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, endchain, 0, endchain, 0) +
              struct.pack("<I", 0) + struct.pack("<I", freesect) * 108)
    assert len(header) == 512
    return header + struct.pack("<128I", *fat) + directory + b"".join(data)


def write_encrypted_xlsx(path):
    """What Excel writes for a workbook with an opening password: a compound
    file whose EncryptedPackage stream holds the encrypted zip."""
    info = struct.pack("<HHI", 4, 4, 0x40) + b"<encryption/>"
    package = struct.pack("<Q", 5000) + bytes(random.Random(7).getrandbits(8) for _ in range(5000))
    with open(path, "wb") as f:
        f.write(compound_file([("EncryptedPackage", package), ("EncryptionInfo", info)]))
    ole = olefile.OleFileIO(path)
    assert ole.exists("EncryptedPackage") and ole.exists("EncryptionInfo")
    ole.close()


def write_fixtures(out):
    cells = eokul_rows(CLASSES)
    write_xls(os.path.join(out, "eokul.XLS"), cells)
    write_xlsx(os.path.join(out, "eokul.xlsx"), cells)
    write_xls(os.path.join(out, "parolali.xls"), cells, filepass=True)
    write_encrypted_xlsx(os.path.join(out, "parolali.xlsx"))
    write_student_screen(os.path.join(out, "ogrenci-ekrani.xlsx"))
    write_csv(os.path.join(out, "liste-utf8.csv"), "utf-8", ";", bom=True)
    write_csv(os.path.join(out, "liste-1254.csv"), "cp1254", ",")
    write_unknown_headings(os.path.join(out, "bilinmeyen.csv"))
    empty = openpyxl.Workbook()
    empty.save(os.path.join(out, "bos.xlsx"))
    with open(os.path.join(out, "eokul.xlsx"), "rb") as f:
        whole = f.read()
    with open(os.path.join(out, "bozuk.xlsx"), "wb") as f:
        f.write(whole[: len(whole) * 2 // 3])
    # Some sites give a web page named .xls for their "Excel" button.
    with open(os.path.join(out, "sayfa.xls"), "wb") as f:
        f.write("<html><body><table><tr><td>Öğrenci No</td><td>Adı</td></tr></table></body>"
                "</html>".encode("utf-8"))
    with open(os.path.join(out, "resim.xls"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 4)


def write_big(out, count):
    first = ["AYŞE", "MEHMET", "İLKNUR", "IŞIL", "ŞÜKRÜ", "ÇAĞLA", "YİĞİT", "ĞÜLİZAR", "EMRE",
             "ZEYNEP"]
    last = ["YILMAZ", "KAYA", "DEMİR", "ŞAHİN", "ÇELİK", "ÖZTÜRK", "AYDIN", "IŞIK", "DOĞAN"]
    sections = "ABCDEFGHIJ"
    classes = []
    for k in range((count + 39) // 40):
        grade = 9 + k // len(sections)
        students = []
        for i in range(min(40, count - 40 * k)):
            n = 1000 + 40 * k + i
            students.append((n, n % 3 == 0, first[n % len(first)], last[n % len(last)],
                             "Kız" if n % 2 else "Erkek"))
        classes.append({
            "title": "%d - %d. Sınıf / %s Şubesi Sınıf Listesi" % (k + 1, grade,
                                                                  sections[k % len(sections)]),
            "teacher": ("Sınıf Öğretmeni : ÖĞRETMEN %d" % (k + 1),),
            "column": 0,
            "students": students,
        })
    cells = eokul_rows(classes)
    write_xls(os.path.join(out, "buyuk.xls"), cells)
    write_xlsx(os.path.join(out, "buyuk.xlsx"), cells)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    if len(sys.argv) > 3 and sys.argv[2] == "--big":
        write_big(out, int(sys.argv[3]))
    else:
        write_fixtures(out)


if __name__ == "__main__":
    main()
