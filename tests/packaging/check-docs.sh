#!/usr/bin/env bash
# The manual pages and the shell completions against the programs' own usage texts:
#   check-docs.sh man CLI GUI PACKAGING_DIR          pages free of warnings, every option and
#                                                    command of the usage in the page
#   check-docs.sh completions CLI GUI PACKAGING_DIR  files parse, every option, command and
#                                                    value of the usage in each file
set -euo pipefail
mode=$1 cli=$2 gui=$3 dir=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

commands=$("$cli" --help | sed -n '/^commands:/,/^options:/s/^  \([a-z]\+\) .*/\1/p')
[[ -n $commands ]] || { echo "no commands in twinscout-cli --help"; exit 1; }
cli_help=$("$cli" --help; for c in $commands; do "$cli" "$c" --help; done)
gui_help=$("$gui" --help)

# Options as the usage writes them: "-o", "--max-size"; never the inside of "newest-created".
options_of() { grep -oE '(^|[^[:alnum:]-])--?[a-z][a-z0-9-]*' <<<"$1" | sed 's/^[^-]*//' | sort -u; }
# Values offered as "a|b|c".
values_of() { grep -oE '[a-z][a-z-]*(\|[a-z][a-z-]*)+' <<<"$1" | tr '|' '\n' | sort -u; }
# A whole word of `text`, not part of a longer option or name.
has_word() { grep -qE -- "(^|[^[:alnum:]-])$2([^[:alnum:]-]|\$)" <<<"$1"; }

case $mode in
man)
    command -v mandoc >/dev/null || { echo "mandoc is missing"; exit 77; }
    for page in twinscout twinscout-cli; do
        source=$dir/man/$page.1
        lint=$(mandoc -T lint -W warning "$source" 2>&1) || true
        [[ -z $lint ]] || fail "$lint"
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$source" 2>&1 >/dev/null) || true
        [[ -z $warnings ]] || fail "$page: $warnings"
    done
    cli_page=$(mandoc -T ascii "$dir/man/twinscout-cli.1" | col -b)
    gui_page=$(mandoc -T ascii "$dir/man/twinscout.1" | col -b)
    for option in $(options_of "$cli_help"); do
        has_word "$cli_page" "$option" || fail "twinscout-cli(1) lacks $option"
    done
    for command in $commands; do
        has_word "$cli_page" "$command" || fail "twinscout-cli(1) lacks the command $command"
    done
    for value in $(values_of "$cli_help"); do
        has_word "$cli_page" "$value" || fail "twinscout-cli(1) lacks the value $value"
    done
    for option in $(options_of "$gui_help"); do
        has_word "$gui_page" "$option" || fail "twinscout(1) lacks $option"
    done
    ;;
completions)
    bash=$dir/completions/twinscout-cli.bash
    zsh=$dir/completions/_twinscout-cli
    fish=$dir/completions/twinscout-cli.fish
    bash -n "$bash" || fail "$bash does not parse"
    if command -v zsh >/dev/null; then zsh -n "$zsh" || fail "$zsh does not parse"; fi
    if command -v fish >/dev/null; then fish --no-execute "$fish" || fail "$fish does not parse"; fi
    for file in "$bash" "$zsh" "$fish"; do
        text=$(cat "$file")
        for option in $(options_of "$cli_help"$'\n'"$gui_help"); do
            word=$option
            # fish names options as "-l name" and "-s o".
            if [[ $file == "$fish" ]]; then
                if [[ $option == --* ]]; then word="-l ${option#--}"; else word="-s ${option#-}"; fi
            fi
            has_word "$text" "$word" || fail "$(basename "$file") lacks $option"
        done
        for word in $commands $(values_of "$cli_help"); do
            has_word "$text" "$word" || fail "$(basename "$file") lacks $word"
        done
    done
    ;;
*)
    echo "unknown mode: $mode"; exit 2 ;;
esac
((failures == 0)) || exit 1
echo "all $mode checks passed"
