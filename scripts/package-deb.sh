#!/usr/bin/env bash
# Installs what is missing, builds the release programs into build-deb/, takes the metainfo's
# screenshot of the package page, and makes the Debian package
# build-deb/marrowgate_VERSION_ARCH.deb, checked with lintian, desktop-file-validate and
# appstreamcli.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh package
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DMARROWGATE_GUI=ON \
  -DMARROWGATE_TESTS=OFF -DMARROWGATE_WERROR=ON
cmake --build build-deb
xvfb-run -a scripts/screenshot.sh build-deb/src/marrowgate-setup build-deb/screenshots/package-page.png
desktop-file-validate packaging/linux/org.brindlewick.Marrowgate.desktop
appstreamcli validate --no-net packaging/linux/org.brindlewick.Marrowgate.metainfo.xml
(cd build-deb && cpack -G DEB)
package=$(ls build-deb/marrowgate_*.deb)
lintian --fail-on error "$package"
echo "Debian package: $package"
