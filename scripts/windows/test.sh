#!/usr/bin/env bash
# The Windows test job, run after the Linux tests: cross-builds the plug-ins (.aex) and the stand-in host for
# 64-bit Windows, checks what each plug-in exports, imports and carries, and runs the Windows suite under
# Wine (real WGL over Mesa), comparing with the Linux build of the same sources.
#   WIN_BUILD_DIR    cross build (default build-win)
#   LINUX_BUILD_DIR  Linux build that the results are compared with (default $BUILD_DIR, else build); only
#                    the stand-in host and the deliverables are built there if they are missing
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
win_build="${WIN_BUILD_DIR:-$root/build-win}"
linux_build="${LINUX_BUILD_DIR:-${BUILD_DIR:-$root/build}}"
source "$root/scripts/windows/deps-paths.sh"
source "$root/scripts/windows/wine-session.sh"

started=$SECONDS
step() { printf '\n== %s (at %d s)\n' "$*" $((SECONDS - started)); }
fail() { echo "FAILED: $*" >&2; exit 1; }

step "Packages"
"$root/scripts/windows/install.sh"
step "Libraries cross-built from Debian's sources (once per machine)"
"$root/scripts/windows/build-deps.sh"

step "Cross build into $win_build"
cmake -S "$root" -B "$win_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" -DBL_BUILD_TESTS=ON \
  -DBL_WINDOWS_DEPS_PREFIXES="$BL_GLBINDING_WIN_PREFIX;$BL_LIBPNG_WIN_PREFIX" >/dev/null
cmake --build "$win_build"
mapfile -t plugins < <(find "$win_build" -name '*.aex' -not -path '*/CMakeFiles/*' | sort)
[ ${#plugins[@]} -gt 0 ] || fail "the cross build made no plug-in"

step "Linux build for comparison in $linux_build"
names=()
for aex in "${plugins[@]}"; do names+=("$(basename "$aex" .aex)"); done
# Configured as scripts/build.sh does, unless it already is (a tree configured before glbinding was built
# from source lacks the prefix).
grep -qs '^BL_GLBINDING_PREFIX:PATH=.' "$linux_build/CMakeCache.txt" && [ -f "$linux_build/build.ninja" ] ||
  BUILD_DIR="$linux_build" "$root/scripts/configure.sh"
cmake --build "$linux_build" --target effect_host "${names[@]}"
linux_host="$linux_build/effect_host/effect_host"

step "Exports, imports and resources of each plug-in"
allowed_imports=" gdi32.dll kernel32.dll msvcrt.dll opengl32.dll user32.dll "
for aex in "${plugins[@]}"; do
  dump="$(x86_64-w64-mingw32-objdump -p "$aex")"
  grep -q 'file format pei-x86-64' <<<"$dump" || fail "$aex is not a 64-bit PE image"
  grep -q '^\s*DLL$' <<<"$dump" || fail "$aex is not a DLL"
  exports="$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^\s*\[ *[0-9]*\] //p')"
  [ "$exports" = "EntryPointFunc" ] || fail "$aex exports '$(echo $exports)', not only EntryPointFunc"
  imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$dump" | tr 'A-Z' 'a-z' | sort)"
  for dll in $imports; do
    [[ "$allowed_imports" == *" $dll "* ]] || fail "$aex imports $dll, not a system DLL"
  done
  resources="$(x86_64-w64-mingw32-windres -i "$aex" -O rc)"
  grep -q '^16000 "PIPL"' <<<"$resources" || fail "$aex has no PIPL 16000 resource"
  grep -q '^2 24' <<<"$resources" || fail "$aex has no manifest (type 24, id 2)"
  [ "$(grep '^LANGUAGE' <<<"$resources" | sort -u)" = "LANGUAGE 9, 1" ] ||
    fail "$aex has resources in a language other than US English (1033)"
  echo "$(basename "$aex"): exports EntryPointFunc; imports $(echo $imports); PIPL and manifest in US English"
done

step "Wine session (Xvfb, prefix, wineserver)"
bl_wine_start
echo "display $DISPLAY, prefix $WINEPREFIX"

data="$win_build/windows-suite-data"
rm -rf "$data"
mkdir -p "$data/fixtures" "$data/linux" "$data/windows"
export BL_WINDOWS_SUITE_DATA="$data"
bl_wine_run "$win_build/tests/windows/write_fixtures.exe" "$data/fixtures"

step "Same commands on both platforms: effect_host info"
for name in "${names[@]}"; do
  so="$(find "$linux_build" -name "$name.so" -not -path '*/CMakeFiles/*' | head -n 1)"
  aex="$(printf '%s\n' "${plugins[@]}" | grep "/$name.aex$")"
  [ -n "$so" ] || fail "the Linux build has no $name.so"
  objcopy -O binary --only-section=.pipl "$so" "$data/linux/$name.pipl"
  [ -s "$data/linux/$name.pipl" ] || fail "$so has no .pipl section"
  # Everything but the module's path must read the same, the GL banner included.
  "$linux_host" info "$so" | grep -v '^Deliverable:' >"$data/linux/$name.info" ||
    fail "effect_host info $so"
  bl_wine_run "$win_build/effect_host/effect_host.exe" info "$aex" | tr -d '\r' | grep -v '^Deliverable:' \
    >"$data/windows/$name.info" || fail "effect_host.exe info $aex"
  diff -u "$data/linux/$name.info" "$data/windows/$name.info" || fail "$name: the two hosts' transcripts differ"
  echo "$name: identical transcripts ($(wc -l <"$data/linux/$name.info") lines)"
done

step "Render scenes with both platforms' effect_host program"
while read -r plugin scene options; do
  case "$plugin" in ''|'#'*) continue ;; esac
  [[ " ${names[*]} " == *" $plugin "* ]] || continue
  so="$(find "$linux_build" -name "$plugin.so" -not -path '*/CMakeFiles/*' | head -n 1)"
  aex="$(printf '%s\n' "${plugins[@]}" | grep "/$plugin.aex$")"
  read -r -a args <<<"$options"
  for i in "${!args[@]}"; do
    [ "$i" -gt 0 ] && [ "${args[$((i - 1))]}" = "--layer" ] &&
      args[$i]="${args[$i]%%=*}=$data/fixtures/${args[$i]#*=}"
  done
  "$linux_host" render "$so" --out "$data/linux/$scene.png" "${args[@]}" >"$data/linux/$scene.log" ||
    { cat "$data/linux/$scene.log"; fail "Linux render of $scene"; }
  bl_wine_run "$win_build/effect_host/effect_host.exe" render "$aex" --out "$data/windows/$scene.png" \
    "${args[@]}" >"$data/windows/$scene.log" || { cat "$data/windows/$scene.log"; fail "Windows render of $scene"; }
  echo "$scene: rendered on both"
done <"$root/tests/windows/render_scenes.txt"

step "Windows suite under Wine"
ctest --test-dir "$win_build/tests/windows" --output-on-failure --no-tests=error -j "$(nproc)"

step "Done"
