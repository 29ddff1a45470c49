# What the scripts share. Sourcing it handles --help and moves to the root of the checkout.
set -euo pipefail

for argument in "$@"; do
  if [[ $argument == --help || $argument == -h ]]; then
    sed -n '2,/^[^#]/s/^# \?//p' "$0"
    exit 0
  fi
done

cd "$(dirname "${BASH_SOURCE[0]}")/.."
jobs=${JOBS:-$(nproc)}
preset=default

fail() {
  echo "$(basename "$0"): $*" >&2
  exit 2
}

# Takes "--preset P" out of the arguments and leaves the others in `operands`.
parse_arguments() {
  operands=()
  while (($#)); do
    case $1 in
      --preset) preset=${2:?--preset needs a name} && shift ;;
      -*) fail "unknown option $1; see --help" ;;
      *) operands+=("$1") ;;
    esac
    shift
  done
}

install_missing_packages() {
  local missing sudo=()
  mapfile -t missing < <(comm -23 <(sed '/^#/d; /^$/d' scripts/packages.txt | sort -u) \
    <(dpkg-query -Wf '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort -u))
  ((${#missing[@]})) || return 0
  echo "Installing ${missing[*]}"
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -qy --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
}

# Leaves an up-to-date build tree in build/$preset.
configure() {
  install_missing_packages
  [[ -f build/$preset/build.ninja ]] || cmake --preset "$preset" --log-level=WARNING
  ninja -C "build/$preset" --quiet build.ninja
}

has_target() {
  ninja -C "build/$preset" -t query "$1" &>/dev/null
}

build() {
  cmake --build "build/$preset" --parallel "$jobs" --target "$@"
}
