#!/bin/bash
# Installs what the build and the tests need, once: Debian packages only,
# no i386 architecture and no wine32 (this kernel cannot run 32-bit code).
set -eu
packages=(
  cmake ninja-build ccache g++ clang-14 libclang-rt-14-dev googletest libbenchmark-dev libjpeg62-turbo-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 mingw-w64-tools
  wine64 fonts-wine fonts-liberation xvfb x11-utils imagemagick
  libjpeg-tools libjpeg-turbo-progs libtiff-tools python3 python3-pil
  snmpd snmp python3-pyasn1 python3-pyasn1-modules python3-pefile
  liblcms2-utils liblcms2-dev netpbm
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
