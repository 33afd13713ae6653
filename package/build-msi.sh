#!/bin/sh
# Packs one architecture's vtnetcfg.exe and vtnetctl.exe into its installer
# package. wixl builds it from vtnetcfg.wxs; msibuild then adds what wixl has
# no element for: the Environment table (Environment.idt) and its two
# standard actions, which put the installed folder on the system PATH and
# take exactly that entry off again. Its row reads: `=` set at install, `-`
# remove at removal, `*` the system's variable, `[~];` append to its value.
# It adds the event log's source too, named as the product, whose
# EventMessageFile must be a REG_EXPAND_SZ, which wixl cannot write: `#%`
# makes the value one, `#` a REG_DWORD, and the name `-` has the removal
# take the whole key away.
# The version and the names are those the exes were built with.
# The package is the same bytes at every build of the same files: its times
# (the cabinet's files' and the summary information's) are SOURCE_DATE_EPOCH,
# which must be set, and its package code is made from the product, the
# version and the architecture. It gives EXE_DIR's files that time.
# Usage: package/build-msi.sh x64|x86 VERSION PRODUCT_NAME MANUFACTURER EXE_DIR OUTPUT.msi
set -eu
[ $# = 6 ] || {
    echo "usage: $0 x64|x86 VERSION PRODUCT_NAME MANUFACTURER EXE_DIR OUTPUT.msi" >&2
    exit 2
}
arch=$1 version=$2 product_name=$3 manufacturer=$4 exe_dir=$5 out=$6
here=$(cd "$(dirname "$0")" && pwd)
[ -n "${SOURCE_DATE_EPOCH:-}" ] || { echo "$0: SOURCE_DATE_EPOCH is not set" >&2; exit 2; }

name_uuid() {  # NAMESPACE NAME: the name-based (version 5) UUID, in capitals
    python3 -c 'import sys, uuid
print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' "$1" "$2"
}
# Every build of one version and architecture gets the same ProductCode, so
# that a rebuilt package is that product again, never a second one beside it.
product_code=$(name_uuid B6A49F51-3DA8-4424-966C-CA5DD3436DDF "$version $arch")
# And the same package code, which names the package file itself.
package_code=$(name_uuid EF00DC24-491F-4145-ACB2-71D38E66F0E0 "$product_name $version $arch")

# wixl packs each file with its modification time.
find "$exe_dir" -type f -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# wixl finds no file by an absolute path: it packs them from their folder.
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
(cd "$exe_dir" && wixl --arch "$arch" -D Arch="$arch" -D Version="$version" -D ProductName="$product_name" \
    -D Manufacturer="$manufacturer" -D ProductCode="{$product_code}" -D ExeDir=. \
    -o "$out.part" "$here/vtnetcfg.wxs")
# The two actions at their places in Windows Installer's standard sequence.
sequence="INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES"
registry="INSERT INTO \`Registry\` (\`Registry\`, \`Root\`, \`Key\`, \`Name\`, \`Value\`, \`Component_\`) VALUES"
source_key="SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\$product_name"
msibuild "$out.part" -i "$here/Environment.idt" \
    -q "$sequence ('RemoveEnvironmentStrings', 3300)" \
    -q "$sequence ('WriteEnvironmentStrings', 5200)" \
    -q "$registry ('EventSource', 2, '$source_key', '-', '', 'Console')" \
    -q "$registry ('EventMessageFile', 2, '$source_key', 'EventMessageFile', '#%[#vtnetctl.exe]', 'Console')" \
    -q "$registry ('TypesSupported', 2, '$source_key', 'TypesSupported', '#7', 'Console')" \
    -q "$sequence ('RemoveRegistryValues', 2600)" \
    -q "$sequence ('WriteRegistryValues', 5000)"
# wixl gives each package a random package code and the time of the build.
"$here/summary-info.py" "$out.part" "{$package_code}"
mv "$out.part" "$out"
