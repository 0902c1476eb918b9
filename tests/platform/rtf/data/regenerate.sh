#!/bin/sh
# Rewrites the LibreOffice-made test data from sources/: every HTML source
# becomes RTF written by LibreOffice, and every RTF (LibreOffice's and the
# handwritten ones) becomes LibreOffice's own plain-text reading of it. The
# RTF tests compare our reading with those texts. Run it after changing
# sources/ and commit the results.
set -eu
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
office() {
    soffice --headless "-env:UserInstallation=file://$profile" "$@" >/dev/null
}
rm -rf libreoffice
mkdir libreoffice
office --infilter="HTML (StarWriter)" --convert-to rtf --outdir libreoffice sources/*.html
office --convert-to "txt:Text (encoded):UTF8" --outdir libreoffice libreoffice/*.rtf sources/*.rtf
ls libreoffice
