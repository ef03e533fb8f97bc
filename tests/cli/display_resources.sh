#!/bin/sh
# The committed character sets and palette are what the converter makes of
# the font (checked where the font package and Python are installed).
source_dir=$(cd "$2" && pwd)
font=/usr/share/fonts/X11/misc/ter-u14n_unicode.pcf.gz
if ! command -v python3 >/dev/null || [ ! -f "$font" ]; then
    echo "skipped: needs python3 and the xfonts-terminus package to rebuild the resources"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$source_dir/scripts/make_charsets.py" "$font" "$work" || { echo "FAIL: converter failed"; exit 1; }
status=0
for name in vtl_default.chr vtl_edit.chr vtl_ascii.chr vtl_blank.chr vtl_svtl.chr svtl.pal; do
    cmp -s "$work/$name" "$source_dir/resources/$name" || {
        echo "FAIL: resources/$name differs from what scripts/make_charsets.py makes"
        status=1
    }
done
[ $status -eq 0 ] && echo "display resources: ok"
exit $status
