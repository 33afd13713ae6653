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
# Usage: package/build-msi.sh x64|x86 VERSION PRODUCT_NAME MANUFACTURER EXE_DIR OUTPUT.msi
set -eu
[ $# = 6 ] || {
    echo "usage: $0 x64|x86 VERSION PRODUCT_NAME MANUFACTURER EXE_DIR OUTPUT.msi" >&2
    exit 2
}
arch=$1 version=$2 product_name=$3 manufacturer=$4 exe_dir=$5 out=$6
here=$(cd "$(dirname "$0")" && pwd)

# Every build of one version and architecture gets the same ProductCode, so
# that a rebuilt package is that product again, never a second one beside it.
product_code_namespace=B6A49F51-3DA8-4424-966C-CA5DD3436DDF
product_code=$(python3 -c 'import sys, uuid
print(str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' \
    "$product_code_namespace" "$version $arch")

wixl --arch "$arch" -D Arch="$arch" -D Version="$version" -D ProductName="$product_name" \
    -D Manufacturer="$manufacturer" -D ProductCode="{$product_code}" -D ExeDir="$exe_dir" \
    -o "$out.part" "$here/vtnetcfg.wxs"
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
mv "$out.part" "$out"
