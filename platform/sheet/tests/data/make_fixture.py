#!/usr/bin/python3
# Writes fixture.xls with the Debian package python3-xlwt: a workbook made by
# a tool other than ours, for the reader's test. Run it again only to change
# the fixture, then update the test's expectations.
import datetime
import xlwt

book = xlwt.Workbook(encoding="utf-8")
partners = book.add_sheet("Partners")
day = xlwt.easyxf(num_format_str="DD.MM.YYYY")
moment = xlwt.easyxf(num_format_str="DD.MM.YYYY HH:MM")
for column, caption in enumerate(["Name", "INN", "Balance", "Since", "Last call"]):
    partners.write(0, column, caption)
partners.write(1, 0, "ООО «Ромашка»")
partners.write(1, 1, 7701234567)
partners.write(1, 2, 1234.56)
partners.write(1, 3, datetime.date(2024, 3, 5), day)
partners.write(1, 4, datetime.datetime(2024, 3, 5, 14, 30), moment)
partners.write(2, 0, "Smith & Sons")
partners.write(2, 2, -17.5)
partners.write(3, 0, "Última")
partners.write(3, 3, datetime.date(1999, 12, 31), day)
other = book.add_sheet("Other")
other.write(2, 1, "alone")
book.save("fixture.xls")
