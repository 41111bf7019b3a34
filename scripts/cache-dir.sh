# Sourced: sets BL_CACHE_DIR, where builds that outlive a checkout are kept (the libraries built from
# Debian's source packages, see debian-source.sh).
if [ -z "${BL_CACHE_DIR:-}" ]; then
  if [ -n "${XDG_CACHE_HOME:-}" ]; then
    BL_CACHE_DIR="$XDG_CACHE_HOME/brightloom"
  elif mkdir -p /var/cache/brightloom 2>/dev/null && [ -w /var/cache/brightloom ]; then
    BL_CACHE_DIR=/var/cache/brightloom
  else
    BL_CACHE_DIR="$HOME/.cache/brightloom"
  fi
fi
mkdir -p "$BL_CACHE_DIR"
export BL_CACHE_DIR
