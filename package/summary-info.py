#!/usr/bin/python3
"""Sets an installer package's package code and its summary information's
times (created, last saved) to SOURCE_DATE_EPOCH, through msitools' own
library, which keeps every other byte of the package. Run by Debian's own
python3, whose gi module finds the library's bindings (gir1.2-libmsi-1.0).
Usage: package/summary-info.py PACKAGE.msi {PACKAGE-CODE}"""

import os
import sys

import gi

gi.require_version("Libmsi", "1.0")
from gi.repository import Libmsi  # noqa: E402

# FILETIME counts 100 ns from 1601; Unix time seconds from 1970.
FILETIME_PER_SECOND = 10_000_000
SECONDS_FROM_1601_TO_1970 = 11_644_473_600
# The properties set here: the package code and the two times.
UPDATED_PROPERTIES = 3

package, package_code = sys.argv[1:]
filetime = (int(os.environ["SOURCE_DATE_EPOCH"]) + SECONDS_FROM_1601_TO_1970) * FILETIME_PER_SECOND
database = Libmsi.Database.new(package, Libmsi.DbFlags.TRANSACT, None)
summary = Libmsi.SummaryInfo.new(database, UPDATED_PROPERTIES)
summary.set_string(Libmsi.Property.UUID, package_code)
for time_property in (Libmsi.Property.CREATED_TM, Libmsi.Property.LASTSAVED_TM):
    summary.set_filetime(time_property, filetime)
summary.persist()
database.commit()
