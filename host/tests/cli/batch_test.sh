#!/usr/bin/env bash
# The batch commands over folders that hold what real folders hold: unreadable files and
# subfolders, symbolic-link loops, names that are not UTF-8, text that is not UTF-8, a device.
# Each bad path gives one line naming it, the rest is processed, and the exit status is 1.
#
#   batch_test.sh QUILLARY SAMPLES_DIR WORK_DIR
set -uo pipefail
quillary=$1
samples=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Unreadable files are only unreadable to someone other than root.
as_user=()
if [[ $(id -u) -eq 0 ]]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
run() {  # run NAME ARGS... : stdout in $work/NAME.out, stderr in .err, status in $status
  local name=$1
  shift
  "${as_user[@]}" "$quillary" "$@" >"$work/$name.out" 2>"$work/$name.err"
  status=$?
}
expect_status() { [[ $status -eq $2 ]] || fail "$1: exit status $status, expected $2: $(head -c 600 "$work/$1.err")"; }
expect_err() { grep -qF -- "$2" "$work/$1.err" || fail "$1: standard error lacks '$2': $(head -c 600 "$work/$1.err")"; }
expect_out() { grep -qF -- "$2" "$work/$1.out" || fail "$1: standard output lacks '$2'"; }

# A folder of dictations with everything that can go wrong in it.
notes=$work/notes
mkdir -p "$notes/2025/May" "$notes/locked" "$notes/2026"
echo "BP 132/84 today." >"$notes/2025/May/a.txt"
echo "Pain 6/10, lumbar flexion 40 deg." >"$notes/2026/b.txt"
echo "BP 118/76." >"$notes/$(printf 'caf\xe9.txt')"          # a Latin-1 name
printf 'Weight 80 kg \xff\xfe\n' >"$notes/latin1-text.txt"         # text that is not UTF-8
echo "Pain 2/10." >"$notes/secret.txt"
chmod 000 "$notes/secret.txt"
echo "Pain 9/10." >"$notes/locked/hidden.txt"
chmod 000 "$notes/locked"
ln -s self "$notes/self"                  # a link to itself
ln -s .. "$notes/2026/up"                 # a link back to a folder above
ln -s missing.txt "$notes/dangling.txt"   # a link to nothing
chmod -R a+rX "$work" 2>/dev/null
chmod 000 "$notes/secret.txt" "$notes/locked"

run extract_dir extract "$notes"
expect_status extract_dir 1
expect_out extract_dir '"path":"'"$notes"'/2025/May/a.txt","kind":"bp"'
expect_out extract_dir '"path":"'"$notes"'/2026/b.txt","kind":"pain"'
expect_out extract_dir '"path":"'"$notes/caf"$'\xef\xbf\xbd''.txt","kind":"bp"'
expect_out extract_dir '"valueText":"118/76"'
expect_err extract_dir "$notes/secret.txt"
expect_err extract_dir "$notes/locked"
expect_err extract_dir "$notes/self"
expect_err extract_dir "$notes/dangling.txt"
expect_err extract_dir "$notes/latin1-text.txt: the text is not valid UTF-8"
grep -q '9/10\|"Pain 2/10' "$work/extract_dir.out" && fail "extract_dir: printed an unreadable file's values"
# One line for each bad path, no more: secret, locked, self, dangling, latin1, and the link
# back up, which would otherwise walk the folder twice.
[[ $(wc -l <"$work/extract_dir.err") -eq 6 ]] || fail "extract_dir: $(wc -l <"$work/extract_dir.err") lines on standard error: $(cat "$work/extract_dir.err")"
[[ $(grep -c '"path":"'"$notes"'/2025/May/a.txt"' "$work/extract_dir.out") -eq 1 ]] ||
  fail "extract_dir: a file was read twice through the link back up"

# Files named one by one, with standard input's own form.
run extract_files extract "$notes/2026/b.txt" "$notes/nothing-here.txt" "$notes/2025/May/a.txt"
expect_status extract_files 1
expect_err extract_files "cannot read $notes/nothing-here.txt: No such file or directory"
[[ $(head -n 1 "$work/extract_files.out") == '{"path":"'"$notes"'/2026/b.txt"'* ]] || fail "extract_files: the files are not in the order named"
echo "BP 120/80" | "$quillary" extract >"$work/stdin.out" 2>&1 || fail "extract from standard input failed"
grep -q '^{"kind":"bp"' "$work/stdin.out" || fail "extract from standard input: $(cat "$work/stdin.out")"

# A device never ends: it is refused at 64 MB rather than read until memory runs out.
run zero read /dev/zero
expect_status zero 1
expect_err zero "cannot read /dev/zero: larger than 64 MB"
run zero_extract extract /dev/zero
expect_status zero_extract 1
# A file on disk past 64 MB is refused by its size before it is read; its neighbours are read.
mkdir -p "$work/big"
truncate -s $((64 * 1024 * 1024 + 1)) "$work/big/huge.txt"
echo "BP 124/80." >"$work/big/small.txt"
chmod -R a+rX "$work/big"
run big read "$work/big"
expect_status big 1
expect_err big "cannot read $work/big/huge.txt: larger than 64 MB"
expect_out big "BP 124/80."

# read and learn take folders; learn on the three sample notes learns.
mkdir -p "$work/three"
cp "$samples"/hollowbrook-note-1.docx "$samples"/hollowbrook-note-2.pdf \
  "$samples"/hollowbrook-note-3.txt "$work/three/"
chmod -R a+rX "$work/three"
run read_dir read "$work/three"
expect_status read_dir 0
expect_out read_dir "== $work/three/hollowbrook-note-1.docx =="
expect_out read_dir "== $work/three/hollowbrook-note-3.txt =="
run read_json read --json "$work/three/hollowbrook-note-3.txt"
expect_status read_json 0
head -n 1 "$work/read_json.out" | grep -q '^{"path":"'"$work"'/three/hollowbrook-note-3.txt","line":1,"text":' ||
  fail "read --json: $(head -n 1 "$work/read_json.out")"
run learn_dir learn "$work/three"
expect_status learn_dir 0
expect_out learn_dir '"sections"'
run read_locked read "$notes"
expect_status read_locked 1
expect_out read_locked "== $notes/2025/May/a.txt =="
run learn_nothing learn "$notes/locked"
expect_status learn_nothing 1
expect_err learn_nothing "No note could be read; nothing was learned."

# import-plan: one unreadable subfolder no longer empties the whole plan.
mkdir -p "$work/archive"
cp -r "$samples/archive" "$work/archive/notes"
mkdir -p "$work/archive/notes/closed"
echo "Patient: Ann Lee" >"$work/archive/notes/closed/x.txt"
chmod -R a+rX "$work/archive"
chmod 000 "$work/archive/notes/closed"
run plan import-plan "$work/archive/notes"
expect_status plan 1
expect_err plan "$work/archive/notes/closed"
expect_out plan '"groups"'
grep -q 'Harrowgate' "$work/plan.out" || fail "import-plan: the readable notes were not planned"
grep -q 'Reading' "$work/plan.err" && fail "import-plan: a progress line went to a standard error that is not a terminal"

# Every command answers --help with its usage and exit 0; bad usage is exit 2.
for command in compose extract import-plan learn normalise read serve; do
  run "help_$command" "$command" --help
  expect_status "help_$command" 0
  expect_out "help_$command" "Usage: quillary $command"
  expect_out "help_$command" "Exit status: 0 done"
  run "bad_$command" "$command" --no-such-option
  expect_status "bad_$command" 2
  expect_err "bad_$command" "usage: quillary $command"
done

chmod -R u+rwX "$work"
rm -rf "$work"
if ((failures)); then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "batch commands: all checks passed"
