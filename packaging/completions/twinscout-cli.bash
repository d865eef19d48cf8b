# bash completion for twinscout-cli and twinscout

_twinscout_cli()
{
    local cur prev words cword
    _init_completion || return

    local i command=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --lang) ((i++)) ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    case $prev in
        --lang)
            COMPREPLY=($(compgen -W "English German" -- "$cur"))
            return ;;
        --mode)
            COMPREPLY=($(compgen -W "name size partial full empty similar-images" -- "$cur"))
            return ;;
        --format)
            COMPREPLY=($(compgen -W "text csv json html xlsx" -- "$cur"))
            return ;;
        --select)
            COMPREPLY=($(compgen -W "saved newest-created oldest-created newest-modified oldest-modified best-picture" -- "$cur"))
            return ;;
        --similarity)
            COMPREPLY=($(compgen -W "strict normal loose" -- "$cur"))
            return ;;
        --delete)
            COMPREPLY=($(compgen -W "trash permanent backup" -- "$cur"))
            return ;;
        --link)
            COMPREPLY=($(compgen -W "reflink hardlink symlink" -- "$cur"))
            return ;;
        --exclude-dir | --backup-dir | --protect)
            _filedir -d
            return ;;
        -o | --output)
            _filedir
            return ;;
        --save)
            _filedir tsresult
            return ;;
        --min-size | --max-size | --threads | --include | --exclude)
            return ;;
    esac

    case $command in
        "")
            COMPREPLY=($(compgen -W "scan open config cache backups restore undo-links --lang --help -h --version" -- "$cur")) ;;
        scan)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--mode --min-size --max-size --include --exclude
                    --exclude-dir --format -o --output --force --select --delete --link --backup-dir --protect
                    --save -y --yes --threads --folders --no-cache --keep-partial -q --quiet --quiet-skips -h --help" -- "$cur"))
            else
                _filedir -d
            fi ;;
        open)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--format --select --delete --link --backup-dir --protect
                    --save -y --yes -q --quiet -h --help" -- "$cur"))
            else
                _filedir tsresult
            fi ;;
        config)
            COMPREPLY=($(compgen -W "-h --help" -- "$cur")) ;;
        cache)
            COMPREPLY=($(compgen -W "--clear -h --help" -- "$cur")) ;;
        backups)
            COMPREPLY=($(compgen -W "--backup-dir -h --help" -- "$cur")) ;;
        restore)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--keep-archive -h --help" -- "$cur"))
            else
                _filedir zip
            fi ;;
        undo-links)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--list -h --help" -- "$cur"))
            else
                _filedir jsonl
            fi ;;
    esac
} &&
    complete -F _twinscout_cli twinscout-cli

_twinscout()
{
    local cur prev words cword
    _init_completion || return
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--scan -h --help --version" -- "$cur"))
    else
        _filedir '@(tsresult)'
        local folders=($(compgen -d -- "$cur"))
        COMPREPLY+=("${folders[@]}")
    fi
} &&
    complete -F _twinscout twinscout
