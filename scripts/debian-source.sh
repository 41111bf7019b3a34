# Sourced: builds a library from its Debian source package into an install prefix in the cache, once per
# machine.
#
#   bl_debian_source_build <prefix> <source package>[=<version>] <cmake options...>
#
# Returns at once when <prefix> holds a complete install made from the same package with the same options
# (<prefix>/.complete records them). Otherwise fetches the source package with apt through a private sources
# list (bookworm's main suite as released, from the Debian mirror that the machine's apt already uses),
# without touching the machine's apt setup; unpacks it with dpkg-source; configures it with CMake (Ninja,
# Release, static libraries, then the options given), builds, and installs it into <prefix>. Checkouts that
# build the same prefix at once wait for each other (a lock beside the prefix). The build's output goes to a
# log, shown when a step fails.
# Needs apt, dpkg-dev (dpkg-source), cmake, ninja and a compiler.

# The Debian mirror that the machine's apt already uses for bookworm main (it may be the only one it can
# reach); Debian's own address when apt knows none.
bl_debian_mirror() {
  local uri
  uri="$(apt-get indextargets --format '$(REPO_URI)' 'Target-Of: deb' 'Identifier: Packages' \
           'Codename: bookworm' 'Component: main' 2>/dev/null | sed -n 1p)"
  echo "${uri:-http://deb.debian.org/debian/}"
}

bl_debian_source_build() {
  local prefix="$1" package="$2"
  shift 2
  # What was built, with paths inside this checkout made relative, so that every checkout shares the build.
  local checkout recipe
  checkout="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  recipe="$package $*"
  recipe="${recipe//"$checkout"/.}"
  [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$recipe" ] && return 0
  mkdir -p "$(dirname "$prefix")"
  # A subshell: its lock, work folder and exit trap end with it.
  (
    set -euo pipefail
    exec {lock}>"$prefix.lock"
    flock "$lock"
    # Another checkout may have built it while this one waited.
    [ "$(cat "$prefix/.complete" 2>/dev/null)" = "$recipe" ] && exit 0

    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    log="$work/build.log"
    step() {
      "$@" >>"$log" 2>&1 || { echo "failed: $*" >&2; tail -n 40 "$log" >&2; return 1; }
    }
    echo "${package%%=*}: building from Debian's source package into $prefix" >&2

    mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/src"
    cat >"$work/apt/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: $(bl_debian_mirror)
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/apt/sources"
              -o "Dir::State::Lists=$work/apt/lists" -o "Debug::NoLocking=1")
    step apt-get "${apt_opts[@]}" update -qq
    (cd "$work/src" && step apt-get "${apt_opts[@]}" source -qq --download-only "$package" &&
       step dpkg-source -x ./*.dsc unpacked)

    step cmake -S "$work/src/unpacked" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
    step cmake --build "$work/build" -j "$(nproc)"
    # Installed beside the prefix, then put in its place: a failed install leaves the old one whole.
    rm -rf "$prefix.new" "$prefix.old"
    step cmake --install "$work/build" --prefix "$prefix.new"
    echo "$recipe" >"$prefix.new/.complete"
    [ ! -e "$prefix" ] || mv "$prefix" "$prefix.old"
    mv "$prefix.new" "$prefix"
    rm -rf "$prefix.old"
  )
}
