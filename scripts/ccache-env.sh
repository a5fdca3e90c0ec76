# Sourced by the build scripts: lets a fresh build directory reuse earlier compiles.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_SLOPPINESS="include_file_mtime,include_file_ctime,time_macros,pch_defines"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
