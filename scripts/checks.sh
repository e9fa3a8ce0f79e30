# Shared by the shell test scripts: a fresh work folder, a failure count and the closing verdict.
#
#   source "$(dirname "$0")/../../scripts/checks.sh"
#   start_checks "$work"            # empties and creates the work folder
#   [[ -f $out ]] || fail "no output"
#   finish_checks "batch commands"  # exit 1 naming the count, or "batch commands: all checks passed"
failures=0

start_checks() {
  rm -rf "$1"
  mkdir -p "$1"
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

finish_checks() {
  if ((failures)); then
    echo "$failures checks failed" >&2
    exit 1
  fi
  echo "$1: all checks passed"
}
