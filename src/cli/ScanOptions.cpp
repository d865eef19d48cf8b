/*
 * Reads the arguments of the scan command into TScanOptions and checks that they fit together.
 * ParseScanOptions walks the list once and fills the options directly, except for the mode name
 * and the size limits, which it keeps in locals. After the loop it rejects contradictory
 * combinations in a fixed order. Only then does it look the mode up in kModes and pass it, with
 * the sizes, to ScanRequestForCompareMode, copying back the mode and size bounds it returns.
 * ParseSize and ParseSimilarity turn option text into numbers, and the two usage functions hold
 * the help text for scan and open.
 */
#include "ScanOptions.h"

#include "app/ScanSettings.h"
#include "config/LanguageTables.h"
#include "config/TerminalText.h"
#include "config/TextFormat.h"
#include "export/ExportTarget.h"
#include "review/SelectionRules.h"
#include "search/ScanRequest.h"
#include "search/Similarity.h"

#include <cmath>
#include <QDir>
#include <QFileInfo>

namespace {

// Pairs a --mode spelling with the compare-mode number that ScanRequestForCompareMode takes.
struct TModeName
{
    const char* Name;
    int CompareMode;
};

constexpr TModeName kModes[] = {{"name", 0},  {"partial", 1}, {"full", 2},
                                {"empty", 3}, {"size", 4},    {"similar-images", 5}};

// "strict", "normal", "loose" or a number of bits 0..64.
bool ParseSimilarity(const QString& text, int* distance)
{
    // The three words map to their named constants, and anything else must be a whole number.
    // *distance is written even when the text is rejected, so callers stop on false rather than
    // read it.
    if (text == u"strict")
        *distance = kSimilarityStrict;
    else if (text == u"normal")
        *distance = kSimilarityNormal;
    else if (text == u"loose")
        *distance = kSimilarityLoose;
    else {
        bool ok = false;
        *distance = text.toInt(&ok);
        // Rejects non-numbers and values outside 0..kSimilarityMost, such as "-3" or "abc".
        return ok && *distance >= 0 && *distance <= kSimilarityMost;
    }
    return true;
}

} // namespace

// Reads a byte count with an optional K, M, G or T suffix in either case, each a power of 1024.
// Exactly "-1", after trimming, means no limit. For example " 1.5k" trims to "1.5k", the suffix K
// gives power 1 and scale 1024, and 1.5 × 1024 = 1536. On false, *size is left untouched.
bool ParseSize(const QString& text, qint64* size)
{
    QString number = text.trimmed();
    if (number == u"-1") {
        *size = -1;
        return true;
    }
    double scale = 1;
    if (!number.isEmpty()) {
        const QChar suffix = number.back().toUpper();
        // indexOf gives -1 for any other last character, so power is 0 and the whole text is read
        // without scaling.
        const auto power = static_cast<int>(QStringLiteral("KMGT").indexOf(suffix)) + 1;
        if (power > 0) {
            scale = std::pow(1024.0, power);
            number.chop(1);
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    // Rejects empty or non-numeric text, every negative value other than the exact "-1" (so "-1K"
    // and "-2" fail), infinities, and results above 9.2e18. That bound keeps the rounded value
    // inside qint64.
    if (!ok || value < 0 || !std::isfinite(value) || value * scale > 9.2e18)
        return false;
    *size = static_cast<qint64>(std::llround(value * scale));
    return true;
}

// Returns false with *error set at the first problem, and options may already be partly filled by
// then. Folders and the repeatable lists are appended in order. For any other option, a later
// occurrence overwrites an earlier one.
bool ParseScanOptions(const QStringList& arguments, TScanOptions* options, QString* error)
{
    // The mode name and the size limits stay local until the end, where they are checked and
    // turned into a request. The defaults are mode full and no size limits.
    QString mode = QStringLiteral("full");
    qint64 minSize = -1;
    qint64 maxSize = -1;
    bool onlyFolders = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Plain words, a lone "-" and everything after "--" are folders, so a folder whose name
        // starts with a dash can be given after "--".
        if (onlyFolders || !argument.startsWith(QLatin1Char('-')) || argument == u"-") {
            options->Folders.append(argument);
            continue;
        }
        if (argument == u"--") {
            onlyFolders = true;
            continue;
        }
        QString name = argument;
        QString value;
        bool hasValue = false;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Only long options take the --name=value form, so "-o=x" is not split and ends as an
        // unknown option. The value is everything after the first =, so "--include=a=b" gives
        // "a=b".
        if (argument.startsWith(u"--") && equals > 0) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
            hasValue = true;
        }
        // Uses the inline value if there was one; otherwise it consumes the next argument,
        // whatever that looks like. So "--mode --quiet" makes "--quiet" the mode, which later
        // fails as an unknown mode.
        auto takeValue = [&]() {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size()) {
                *error = QStringLiteral("option %1 needs a value").arg(EscapedFileName(name));
                return false;
            }
            value = arguments.at(++i);
            return true;
        };
        if (name == u"--quiet" || name == u"-q") {
            options->Quiet = true;
        } else if (name == u"--quiet-skips") {
            options->QuietSkips = true;
        } else if (name == u"--force") {
            options->Force = true;
        } else if (name == u"--no-cache") {
            options->NoCache = true;
        } else if (name == u"--folders") {
            options->FolderMode = true;
        } else if (name == u"--keep-partial") {
            options->KeepPartial = true;
        } else if (name == u"--mode") {
            if (!takeValue())
                return false;
            mode = value;
        } else if (name == u"--similarity") {
            if (!takeValue())
                return false;
            if (!ParseSimilarity(value, &options->Similarity)) {
                *error = QStringLiteral("not a similarity (0..64, strict, normal, loose): %1")
                             .arg(EscapedFileName(value));
                return false;
            }
        } else if (name == u"--min-size" || name == u"--max-size") {
            if (!takeValue())
                return false;
            // Both limits share ParseSize, and the option name decides which local variable
            // receives the result.
            qint64 size = 0;
            if (!ParseSize(value, &size)) {
                *error = QStringLiteral("not a size: %1").arg(EscapedFileName(value));
                return false;
            }
            (name == u"--min-size" ? minSize : maxSize) = size;
        } else if (name == u"--include" || name == u"--exclude" || name == u"--exclude-dir") {
            if (!takeValue())
                return false;
            // Name patterns are kept as written. Excluded folders become absolute, cleaned paths,
            // resolved against the current directory.
            if (name == u"--include")
                options->IncludeNames.append(value);
            else if (name == u"--exclude")
                options->ExcludeNames.append(value);
            else
                options->ExcludeFolders.append(
                    QDir::cleanPath(QFileInfo(value).absoluteFilePath()));
        } else if (name == u"--format") {
            if (!takeValue())
                return false;
            if (value == u"text")
                options->Format = TOutputFormat::Text;
            else if (value == u"csv")
                options->Format = TOutputFormat::Csv;
            else if (value == u"json")
                options->Format = TOutputFormat::Json;
            else if (value == u"html")
                options->Format = TOutputFormat::Html;
            else if (value == u"xlsx")
                options->Format = TOutputFormat::Xlsx;
            else {
                *error = QStringLiteral("unknown format: %1").arg(EscapedFileName(value));
                return false;
            }
        } else if (name == u"-o" || name == u"--output") {
            if (!takeValue())
                return false;
            options->OutputFile = value;
        } else if (name == u"--save") {
            if (!takeValue())
                return false;
            options->SaveFile = value;
        } else if (name == u"--select") {
            if (!takeValue())
                return false;
            // 0 marks an unknown word, so it can never be a real rule. The other numbers are the
            // values KeepRule holds for each choice.
            const int rule = value == u"newest-created"    ? 1
                             : value == u"oldest-created"  ? 2
                             : value == u"newest-modified" ? 4
                             : value == u"oldest-modified" ? 5
                             : value == u"best-picture"    ? int(krBestPicture)
                                                           : 0;
            if (rule == 0) {
                *error = QStringLiteral("unknown selection rule: %1").arg(EscapedFileName(value));
                return false;
            }
            options->KeepRule = rule;
        } else if (name == u"--delete") {
            if (!takeValue())
                return false;
            using TRemoval = TScanOptions::TRemoval;
            // None doubles as the mark of an unknown word, which is why it is tested right after.
            options->Removal = value == u"trash"       ? TRemoval::Trash
                               : value == u"permanent" ? TRemoval::Permanent
                               : value == u"backup"    ? TRemoval::Backup
                                                       : TRemoval::None;
            if (options->Removal == TRemoval::None) {
                *error = QStringLiteral("unknown removal: %1").arg(EscapedFileName(value));
                return false;
            }
        } else if (name == u"--link") {
            if (!takeValue())
                return false;
            if (!ParseLinkKind(value, &options->LinkKind)) {
                *error = QStringLiteral("unknown link: %1").arg(EscapedFileName(value));
                return false;
            }
            // LinkFiles is set only after the kind has parsed, so a failed --link returns before
            // setting it.
            options->LinkFiles = true;
        } else if (name == u"--backup-dir") {
            if (!takeValue())
                return false;
            // Made absolute and cleaned here, resolved against the current directory.
            options->BackupDir = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
        } else if (name == u"--protect") {
            if (!takeValue())
                return false;
            // The cleaned absolute path is what gets checked and stored in ProtectFolders, while
            // the error message shows the text as it was typed.
            const QString folder = QDir::cleanPath(QFileInfo(value).absoluteFilePath());
            // A mistyped folder would protect nothing, and files there would go.
            if (!QFileInfo(folder).isDir()) {
                *error = FormatText(
                    Translate(QStringLiteral("Message"), QStringLiteral("ProtectFolderMissing"),
                              QStringLiteral("The folder \"%s\" does not exist or is not a "
                                             "folder, so it cannot be protected.")),
                    {EscapedFileName(value)});
                return false;
            }
            options->ProtectFolders.append(folder);
        } else if (name == u"--yes" || name == u"-y") {
            options->Yes = true;
        } else if (name == u"--threads") {
            if (!takeValue())
                return false;
            bool ok = false;
            options->Threads = value.toInt(&ok);
            // Accepts only whole numbers from 1 to 64, so "0", "65" and "4x" all fail.
            if (!ok || options->Threads < 1 || options->Threads > 64) {
                *error = QStringLiteral("not a thread count: %1").arg(EscapedFileName(value));
                return false;
            }
        } else {
            *error = QStringLiteral("unknown option: %1").arg(EscapedFileName(argument));
            return false;
        }
    }
    // The checks after the loop run in this order, and the first failure is the one reported.
    if (options->Folders.isEmpty()) {
        *error = QStringLiteral("no folder given");
        return false;
    }
    // A workbook is binary; it never goes to a terminal.
    if (options->Format == TOutputFormat::Xlsx && options->OutputFile.isEmpty()) {
        *error = QStringLiteral("--format xlsx needs -o FILE");
        return false;
    }
    // A name standing for standard output is cleared, which leaves OutputFile empty just as when
    // no -o is given. Xlsx was already refused when no file was given, and it is refused here too
    // when the name means standard output.
    if (IsStandardOutputName(options->OutputFile)) {
        if (options->Format == TOutputFormat::Xlsx) {
            *error = Translate(QStringLiteral("Message"), QStringLiteral("WorkbookNotToStdout"),
                               QStringLiteral("A workbook cannot go to standard output; give "
                                              "-o with a file name."));
            return false;
        }
        options->OutputFile.clear();
    }
    // mode is still the raw text here; it is only checked against kModes at the end. So with
    // "--mode foo --similarity 3", the similarity error is reported, not the unknown mode.
    const bool pictures = mode == u"similar-images";
    // Pictures are alike, not copies: the best of each group stays unless another rule is
    // asked for.
    if (pictures && options->KeepRule == 0 && options->Removal != TScanOptions::TRemoval::None)
        options->KeepRule = krBestPicture;
    // A link would put one picture in the place of another that merely looks like it.
    if (pictures && options->LinkFiles) {
        *error = Translate(QStringLiteral("Message"), QStringLiteral("PictureLinkRefused"),
                           QStringLiteral("Similar pictures are not copies of each other: a link "
                                          "would replace a picture by another one. Use --delete "
                                          "to remove the pictures not kept."));
        return false;
    }
    // Runs after the picture default, so only non-picture removals can reach it without a rule.
    // For example, "--mode similar-images --delete trash" already holds krBestPicture by this
    // point.
    if (options->Removal != TScanOptions::TRemoval::None && options->KeepRule == 0) {
        *error = QStringLiteral("--delete needs --select, which leaves one file per group");
        return false;
    }
    // Picture links never get this far, having been refused above.
    if (options->LinkFiles && options->KeepRule == 0) {
        *error = QStringLiteral("--link needs --select, which leaves one file per group");
        return false;
    }
    if (options->LinkFiles && options->Removal != TScanOptions::TRemoval::None) {
        *error = QStringLiteral("--link and --delete exclude each other");
        return false;
    }
    // Compares the local limits before they become a request; -1 stands for no limit.
    if (IsImpossibleSizeRange(minSize, maxSize)) {
        *error =
            FormatText(Translate(QStringLiteral("Message"), QStringLiteral("SizeRangeImpossible"),
                                 QStringLiteral("The maximum size (%d bytes) is below the "
                                                "minimum size (%d bytes), so no file can "
                                                "match.")),
                       {QString::number(maxSize), QString::number(minSize)});
        return false;
    }
    // Folders are compared by whole-content digests and listed, never removed from here.
    if (options->FolderMode) {
        // Listing folders relies on whole-content comparison. So any other mode, a format other
        // than text or json, or an option that ticks, removes or saves files is refused.
        if (mode != u"full") {
            *error = QStringLiteral("--folders needs --mode full");
            return false;
        }
        if (options->Format != TOutputFormat::Text && options->Format != TOutputFormat::Json) {
            *error = QStringLiteral("--folders writes text or json only");
            return false;
        }
        if (options->KeepRule != 0 || options->Removal != TScanOptions::TRemoval::None ||
            !options->SaveFile.isEmpty()) {
            *error =
                QStringLiteral("--folders only lists; --select, --delete and --save act on files");
            return false;
        }
    }
    // Any Similarity of 0 or more counts as given, so only a value below zero lets other modes
    // through.
    if (options->Similarity >= 0 && !pictures) {
        *error = QStringLiteral("--similarity needs --mode similar-images");
        return false;
    }
    if (options->KeepRule == krBestPicture && !pictures) {
        *error = QStringLiteral("--select best-picture needs --mode similar-images");
        return false;
    }
    // The loop keeps the last match; the names are distinct, so at most one entry matches.
    const TModeName* chosen = nullptr;
    for (const TModeName& known : kModes) {
        if (mode == QLatin1String(known.Name))
            chosen = &known;
    }
    if (!chosen) {
        *error = QStringLiteral("unknown mode: %1").arg(EscapedFileName(mode));
        return false;
    }
    // Only Mode, BeginSize and EndSize are copied out of the request.
    TScanRequest request;
    ScanRequestForCompareMode(chosen->CompareMode, minSize, maxSize, &request);
    options->Mode = request.Mode;
    options->BeginSize = request.BeginSize;
    options->EndSize = request.EndSize;
    return true;
}

// Help for the scan command. Renaming an option in ParseScanOptions means changing this text too.
QString ScanUsage()
{
    return QStringLiteral(
        "usage: twinscout-cli scan [options] FOLDER...\n"
        "  --mode name|size|partial|full|empty|similar-images\n"
        "                                        how files are compared (default full);\n"
        "                                        similar-images groups pictures that look alike\n"
        "                                        (resized, recompressed, converted, re-tagged)\n"
        "  --similarity strict|normal|loose|0..64\n"
        "                                        how far pictures may differ, in fingerprint\n"
        "                                        bits (default: as configured, normal)\n"
        "  --min-size N, --max-size N            size range in bytes, K/M/G/T suffixes, -1 = none\n"
        "  --include PATTERN                     only names matching a pattern (repeatable)\n"
        "  --exclude PATTERN                     skip names matching a pattern (repeatable)\n"
        "  --exclude-dir DIR                     do not enter a folder (repeatable)\n"
        "  --format text|csv|json|html|xlsx      output format (default text); html and xlsx\n"
        "                                        write the list as the window exports it\n"
        "                                        (path, size, dates); xlsx needs -o\n"
        "  -o, --output FILE                     write the groups to FILE (- for standard\n"
        "                                        output); it appears only when complete\n"
        "  --force                               replace a symbolic link at FILE by the\n"
        "                                        output (without it a link is refused)\n"
        "  --select newest-created|oldest-created|newest-modified|oldest-modified|\n"
        "           best-picture                 tick all files but the one to keep per group\n"
        "                                        and show them (nothing is removed); pictures\n"
        "                                        keep the most pixels, then the largest file,\n"
        "                                        then the oldest (best-picture, their default)\n"
        "  --delete trash|permanent|backup       remove the ticked files: to the trash, for\n"
        "                                        good, or for good after a ZIP backup\n"
        "  --link reflink|hardlink|symlink       replace the ticked files by links to the copy\n"
        "                                        each group keeps: files sharing its blocks,\n"
        "                                        names of the same file (an edit through one\n"
        "                                        changes all), or symbolic links; undo-links\n"
        "                                        turns them back into copies\n"
        "  --backup-dir DIR                      where backups go (default: as configured)\n"
        "  --protect DIR                         never tick or remove a file under DIR; it stays\n"
        "                                        as its group's copy (repeatable; adds to the\n"
        "                                        configured protected folders for this run)\n"
        "  --save FILE                           keep the result and the selection's ticks in\n"
        "                                        FILE (.tsresult) for open\n"
        "  -y, --yes                             remove or link without asking first\n"
        "  --threads N                           files read at once (default: the cores)\n"
        "  --no-cache                            read every file again and keep no digests\n"
        "                                        for later runs\n"
        "  --keep-partial                        on Ctrl-C or SIGTERM, print the groups wholly\n"
        "                                        compared so far and exit with status 3; the\n"
        "                                        same scan run again resumes from the cache\n"
        "  --folders                             list equal folders and folders whose files\n"
        "                                        all have copies in another (text or json,\n"
        "                                        mode full)\n"
        "  -q, --quiet                           no progress line\n"
        "  --quiet-skips                         exit 0 although folders or files could not be\n"
        "                                        searched (they are still listed)\n"
        "  -h, --help                            this text\n");
}

// Help for the open command, whose options are read outside this file; several option names are
// the same as for scan.
QString OpenUsage()
{
    return QStringLiteral(
        "usage: twinscout-cli open [options] FILE\n"
        "  lists a result saved by scan --save or the window, as the disks hold it now: files\n"
        "  gone or replaced since leave their groups, a group left with one file leaves the\n"
        "  list; what goes is checked as after a scan\n"
        "  --format text|csv|json                output format (default text)\n"
        "  --select saved|newest-created|oldest-created|newest-modified|oldest-modified\n"
        "                                        saved: the ticks kept in FILE; else tick all\n"
        "                                        files but the one to keep per group\n"
        "  --delete trash|permanent|backup       remove the ticked files\n"
        "  --link reflink|hardlink|symlink       replace the ticked files by links\n"
        "  --backup-dir DIR                      where backups go (default: as configured)\n"
        "  --protect DIR                         never tick or remove a file under DIR\n"
        "  --save FILE                           keep the result as now listed in FILE\n"
        "  -y, --yes                             remove or link without asking first\n"
        "  -q, --quiet                           no summary line\n"
        "  -h, --help                            this text\n");
}
