# fish completion for twinscout-cli and twinscout

set -l commands scan config cache backups restore

complete -c twinscout-cli -f
complete -c twinscout-cli -n "not __fish_seen_subcommand_from $commands" -l lang -x -a "English German" -d "Language of the texts"
complete -c twinscout-cli -n "not __fish_seen_subcommand_from $commands" -l version -d "Show the version"
complete -c twinscout-cli -s h -l help -d "Show the usage"
complete -c twinscout-cli -n "not __fish_seen_subcommand_from $commands" -a scan -d "Find duplicate files"
complete -c twinscout-cli -n "not __fish_seen_subcommand_from $commands" -a config -d "Show the data folder, the config file and the settings"
complete -c twinscout-cli -n "not __fish_seen_subcommand_from $commands" -a cache -d "Show the digest cache, or empty it"
complete -c twinscout-cli -n "not __fish_seen_subcommand_from $commands" -a backups -d "List the backup archives"
complete -c twinscout-cli -n "not __fish_seen_subcommand_from $commands" -a restore -d "Put the files of backup archives back"

set -l scan "__fish_seen_subcommand_from scan"
complete -c twinscout-cli -n $scan -a "(__fish_complete_directories)"
complete -c twinscout-cli -n $scan -l mode -x -a "name size partial full empty" -d "How files are compared"
complete -c twinscout-cli -n $scan -l min-size -x -d "Smallest size in bytes (K/M/G/T, -1 = none)"
complete -c twinscout-cli -n $scan -l max-size -x -d "Largest size in bytes (K/M/G/T, -1 = none)"
complete -c twinscout-cli -n $scan -l include -x -d "Only names matching a pattern"
complete -c twinscout-cli -n $scan -l exclude -x -d "Skip names matching a pattern"
complete -c twinscout-cli -n $scan -l exclude-dir -x -a "(__fish_complete_directories)" -d "Do not enter a folder"
complete -c twinscout-cli -n $scan -l format -x -a "text csv json html xlsx" -d "Output format"
complete -c twinscout-cli -n $scan -s o -l output -r -F -d "Write the groups to a file"
complete -c twinscout-cli -n $scan -l force -d "Replace a symbolic link at the output file"
complete -c twinscout-cli -n $scan -l select -x -a "newest-created oldest-created newest-modified oldest-modified" -d "Keep one file per group by a rule"
complete -c twinscout-cli -n $scan -l delete -x -a "trash permanent backup" -d "Remove the marked files"
complete -c twinscout-cli -n $scan -l protect -x -a "(__fish_complete_directories)" -d "Never mark or remove files under a folder"
complete -c twinscout-cli -n $scan -s y -l yes -d "Remove without asking first"
complete -c twinscout-cli -n $scan -l threads -x -d "Files read at once"
complete -c twinscout-cli -n $scan -l no-cache -d "Read every file again and keep no digests"
complete -c twinscout-cli -n $scan -s q -l quiet -d "No progress line"
complete -c twinscout-cli -n $scan -l quiet-skips -d "Exit 0 although something could not be searched"

complete -c twinscout-cli -n "__fish_seen_subcommand_from scan backups" -l backup-dir -x -a "(__fish_complete_directories)" -d "Where backups are"
complete -c twinscout-cli -n "__fish_seen_subcommand_from cache" -l clear -d "Empty the digest cache"
complete -c twinscout-cli -n "__fish_seen_subcommand_from restore" -l keep-archive -d "Leave the archives where they are"
complete -c twinscout-cli -n "__fish_seen_subcommand_from restore" -F -d "Backup archive"

complete -c twinscout -f -a "(__fish_complete_directories)"
complete -c twinscout -l scan -d "Search the given folders at once"
complete -c twinscout -s h -l help -d "Show the usage"
complete -c twinscout -l version -d "Show the version"
