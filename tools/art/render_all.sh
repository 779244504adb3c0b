#!/bin/sh
# Rasterizes every SVG under assets/ and every screen mock-up exactly as the game does, into
# <build>/art-preview, and fails if any picture draws nothing.
#   tools/art/render_all.sh build-art
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-build-art}
case $build in /*) ;; *) build=$root/$build ;; esac
tool=$build/tools/art/candy-art
out=$build/art-preview
[ -x "$tool" ] || { echo "render_all: build candy-art first (ninja -C $build candy-art)"; exit 1; }
mkdir -p "$out"
status=0
for svg in $(cd "$root" && find assets -name '*.svg' | sort) $(cd "$root" && find tools/art/mockups -name '*.svg' | sort); do
  # the picture's own size, from its width and height attributes
  w=$(sed -n 's/.*<svg[^>]* width="\([0-9.]*\)".*/\1/p' "$root/$svg" | head -1)
  h=$(sed -n 's/.*<svg[^>]* height="\([0-9.]*\)".*/\1/p' "$root/$svg" | head -1)
  png=$out/$(echo "${svg%.svg}" | sed 's|^assets/art/||; s|^tools/art/||; s|/|_|g').png
  # mock-ups show the title where the game letters it
  case $svg in
    */mockups/splash.svg) set -- --text "Cotton Candy" 540 1340 130 6b2f63 ;;
    */mockups/home.svg|*/mockups/home_sound_off.svg) set -- --text "Cotton Candy" 540 522 100 e8508f ;;
    */mockups/home_tablet.svg) set -- --text "Cotton Candy" 720 522 100 e8508f ;;
    */mockups/home_tall_phone.svg) set -- --text "Cotton Candy" 411 522 100 e8508f ;;
    *) set -- ;;
  esac
  "$tool" "$root/$svg" "$png" "${w%.*}" "${h%.*}" "$@" || status=1
done
exit $status
