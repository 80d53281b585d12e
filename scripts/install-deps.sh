#!/usr/bin/env bash
# Installs the Debian 12 packages Lumora needs to build, run and test.
# Idempotent: only packages that dpkg does not report as installed are fetched.
# Runs apt-get as root, or through sudo when started as an ordinary user.
set -euo pipefail

packages=(
  # --- build tools -------------------------------------------------------
  cmake ninja-build g++ pkg-config make
  clang-format                      # style check of the sources
  clang libclang-rt-14-dev          # libFuzzer targets under tests/fuzz

  # --- Qt 6: windows, network, SQL, printing, media, web views ------------
  qt6-base-dev                      # Widgets, Network, Sql, PrintSupport, Test
  qt6-base-dev-tools
  libqt6sql6-sqlite                 # mail account store (QSQLITE driver)
  qt6-multimedia-dev                # player window, quick slide show music
  qt6-image-formats-plugins         # extra picture formats through QImageReader
  qt6-webengine-dev                 # rendered pages in text, help, print and mail windows
  qt6-pdf-dev                       # PDF documents in the text window
  qt6-svg-dev                       # icons and vector pictures
  libgl-dev                         # OpenGL headers Qt's CMake packages ask for

  # --- picture codecs ----------------------------------------------------
  libjpeg62-turbo-dev libturbojpeg0-dev  # JPEG read/write, DCT-scaled thumbnails
  libpng-dev                        # PNG
  zlib1g-dev                        # deflate for PNG, TIFF and zip
  libtiff-dev                       # TIFF, FAX
  libgif-dev                        # GIF
  libopenjp2-7-dev                  # JPEG 2000 (JP2, J2K)
  libjxr-dev                        # HD Photo (HDP, WMP)
  libgraphicsmagick++1-dev          # the long tail of picture formats
  ghostscript                       # reading EPS, PS and PDF pictures (GraphicsMagick runs it)
  libheif-dev                       # HEIC, HEIF, AVIF
  libwebp-dev                       # WebP
  libraw-dev                        # camera RAW previews
  libexiv2-dev                      # EXIF, IPTC and XMP kept on saving and converting
  liblcms2-dev                      # colour profiles QColorSpace cannot apply (LUT, CMYK, grey)

  # --- archives, mail, media, scanner --------------------------------------
  libzip-dev                        # zip archives: extraction and batch zip
  libssl-dev                        # TLS for POP3 and SMTP
  libgmime-3.0-dev                  # MIME message composition and parsing
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev  # media conversion, frame grabs
  libsane-dev                       # scanner and camera acquisition
  gstreamer1.0-plugins-good gstreamer1.0-libav  # media playback backend of Qt Multimedia
  libcdio-dev libcdio-cdda-dev libcdio-paranoia-dev  # audio CD tracks in the player window
  antiword catdoc                   # the text of Word (DOC) documents in the text window
  libwps-tools                      # wps2text, wks2text: Works documents and databases in the text window

  # --- tests and benchmarks ---------------------------------------------------
  libgtest-dev libgmock-dev         # unit and widget tests
  libbenchmark-dev                  # speed benchmarks
  xvfb xauth                        # a real X display for tests and start-up timing
  ffmpeg                            # media fixtures
  poppler-utils                     # pdftotext checks of printed output
  sane-utils                        # scanimage with the SANE test backend
  graphicsmagick                    # independent reader for codec round trips
  exiv2                             # independent reader of the metadata written
  openssl                           # test certificate authority for the TLS fetch tests
  libjpeg-turbo-progs               # djpeg/cjpeg peers in benchmarks
  libvips-tools                     # vipsthumbnail peer in benchmarks, colour-managed reference in tests
  hyperfine                         # whole-process timings
  time                              # peak RSS (/usr/bin/time -v) in the walker benchmark
  python3                           # the walker benchmark's tree maker and report
  zip unzip                         # independent archive tools in tests
  desktop-file-utils appstream      # desktop-file-validate, appstreamcli: the installed menu entry and AppStream record
  shared-mime-info                  # update-mime-database: the installed MIME types
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
