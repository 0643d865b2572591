#!/usr/bin/env bash
# scripts/npm-packages against a stand-in npm that logs its calls: it installs only when the packages are missing
# or older than the lock file, and a failure is one line naming scripts/setup.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/npm-packages"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  if [ "$2" != "$3" ]; then
    echo "FAIL $1: got [$2], want [$3]" >&2
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/bin"
# The stand-in: "npm ci" logs its folder and makes node_modules, or fails as told, with noise on both streams.
cat >"$work/bin/npm" <<'NPM'
#!/usr/bin/env bash
echo "ci in $(basename "$PWD")" >>"$NPM_LOG"
echo "npm noise"
if [ -n "${NPM_FAILS:-}" ]; then
  echo "npm ERR! network" >&2
  exit 1
fi
rm -rf node_modules && mkdir node_modules
NPM
chmod +x "$work/bin/npm"
export NPM_LOG="$work/npm.log"

# A pages folder at the given state; runs the script on it and records its output and exit status.
run() {
  local state=$1
  rm -rf "$work/web" "$NPM_LOG"
  mkdir -p "$work/web"
  echo '{}' >"$work/web/package-lock.json"
  case $state in
  current) mkdir "$work/web/node_modules" && touch -d '2020-01-01' "$work/web/package-lock.json" ;;
  older) mkdir "$work/web/node_modules" && touch -d '2020-01-01' "$work/web/node_modules" ;;
  missing) ;;
  esac
  set +e
  out=$(PATH="${RUN_PATH:-$work/bin:$PATH}" "$script" "$work/web" 2>&1)
  status=$?
  set -e
  calls=$(cat "$NPM_LOG" 2>/dev/null || true)
}

run current
check "current packages" "$status|$calls|$out" "0||"
run missing
check "missing packages" "$status|$calls|$out" "0|ci in web|"
[ -d "$work/web/node_modules" ] || check "missing packages installed" no yes
run older
check "packages older than the lock file" "$status|$calls|$out" "0|ci in web|"
[ "$work/web/node_modules" -nt "$work/web/package-lock.json" ] || check "reinstalled packages are current" no yes

NPM_FAILS=1 run missing
check "npm fails" "$status|$calls|$(wc -l <<<"$out")" "1|ci in web|1"
case $out in *"scripts/setup"*) ;; *) check "npm fails names scripts/setup" "$out" "…scripts/setup…" ;; esac

# No npm at all: only the shell's own tools on the path.
mkdir -p "$work/nonpm"
for tool in bash dirname touch; do ln -sf "$(command -v $tool)" "$work/nonpm/$tool"; done
RUN_PATH="$work/nonpm" run missing
check "no npm" "$status|$(wc -l <<<"$out")" "1|1"
case $out in *"scripts/setup"*) ;; *) check "no npm names scripts/setup" "$out" "…scripts/setup…" ;; esac

[ "$failures" -eq 0 ] && echo "npm-packages: all cases passed"
exit "$failures"
