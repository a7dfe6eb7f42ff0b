# fish completion for hvcal. The candidates come from hvcal itself (hvcal __complete), which
# knows its commands, their options and values, and the database's keys and languages.
function __hvcal_complete
    set -l words (commandline -opc) (commandline -ct)
    set -l out ($words[1] __complete $words 2>/dev/null)
    if test "$out[1]" = @files
        __fish_complete_path (commandline -ct)
    else
        printf '%s\n' $out
    end
end
complete -c hvcal -f -a '(__hvcal_complete)'
