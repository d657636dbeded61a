// Makes a manual page (roff) from its Markdown-like source in this folder.
//     vlx-man-page-maker SOURCE.md OUTPUT.1 VERSION DATE
//
// The source, line by line:
//   % name section manual title     the page header (first line)
//   # HEADING / ## Heading          a section / a subsection
//   a term line, then ": text"      a tagged paragraph (an option, a file, a status);
//                                   the text may go on over lines indented by 4
//   - text                          a bullet item (goes on over lines indented by 2)
//   lines indented by 4             an example, set as typed (after a blank line)
//   other lines                     a paragraph; blank lines separate paragraphs
// and within a line **bold**, *italic*, `literal` (set bold, without the other
// marks), and a backslash takes the next character as it is (\*).
// Every hyphen becomes \- so that options can be copied from the page.
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

QString failure;

// Roff for text without marks; atLineStart guards a leading control character.
QString escaped(QStringView text, bool atLineStart)
{
    QString out;
    for (const QChar c : text) {
        if (out.isEmpty() && atLineStart && (c == u'.' || c == u'\''))
            out += QStringLiteral("\\&");
        if (c == u'-')
            out += QStringLiteral("\\-");
        else if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c.unicode() > 0x7e)
            out += QStringLiteral("\\[u%1]").arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
        else
            out += c;
        atLineStart = false;
    }
    return out;
}

// One source line with its marks turned into font changes.
std::optional<QString> inline_(const QString &line, int lineNumber)
{
    QString out;
    QString run; // text since the last mark
    auto flush = [&] {
        out += escaped(run, out.isEmpty());
        run.clear();
    };
    bool bold = false, italic = false, literal = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (literal) {
            if (c == u'`') {
                flush();
                out += QStringLiteral("\\fR");
                literal = false;
            } else {
                run += c;
            }
        } else if (c == u'\\' && i + 1 < line.size()) {
            run += line.at(++i);
        } else if (c == u'`') {
            flush();
            out += QStringLiteral("\\fB");
            literal = true;
        } else if (c == u'*' && i + 1 < line.size() && line.at(i + 1) == u'*') {
            flush();
            out += bold ? QStringLiteral("\\fR") : QStringLiteral("\\fB");
            bold = !bold;
            ++i;
        } else if (c == u'*') {
            flush();
            out += italic ? QStringLiteral("\\fR") : QStringLiteral("\\fI");
            italic = !italic;
        } else {
            run += c;
        }
    }
    flush();
    if (bold || italic || literal) {
        failure = QStringLiteral("line %1: a mark is not closed on its line").arg(lineNumber);
        return std::nullopt;
    }
    return out;
}

QString quoted(const QString &text)
{
    return u'"' + escaped(text, false) + u'"';
}

std::optional<QString> convert(const QStringList &lines, const QString &version, const QString &date)
{
    if (lines.isEmpty() || !lines.first().startsWith(QStringLiteral("% "))) {
        failure = QStringLiteral("line 1: the header \"% name section manual title\" is missing");
        return std::nullopt;
    }
    const QStringList header = lines.first().mid(2).split(u' ', Qt::SkipEmptyParts);
    if (header.size() < 3) {
        failure = QStringLiteral("line 1: the header needs a name, a section and a manual title");
        return std::nullopt;
    }
    QString out = QStringLiteral(".TH %1 %2 %3 %4 %5\n")
                      .arg(escaped(header.at(0).toUpper(), false), header.at(1), quoted(date),
                           quoted(QStringLiteral("VLX ") + version), quoted(header.mid(2).join(u' ')));

    enum class Block { None, Heading, Paragraph, Tagged, Bullet, Example } block = Block::Heading;
    auto line = [&](qsizetype i) { return i < lines.size() ? lines.at(i) : QString(); };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString text = lines.at(i);
        const int number = int(i + 1);
        auto put = [&](const QString &source) {
            const std::optional<QString> roff = inline_(source, number);
            if (!roff)
                return false;
            out += *roff + u'\n';
            return true;
        };
        if (text.trimmed().isEmpty()) {
            if (block == Block::Example)
                out += QStringLiteral(".fi\n.RE\n");
            if (block != Block::Heading)
                block = Block::None;
            continue;
        }
        if (text.startsWith(QStringLiteral("# ")) || text.startsWith(QStringLiteral("## "))) {
            if (block == Block::Example)
                out += QStringLiteral(".fi\n.RE\n");
            const bool sub = text.startsWith(u"##");
            out += (sub ? QStringLiteral(".SS ") : QStringLiteral(".SH ")) + quoted(text.mid(sub ? 3 : 2).trimmed()) + u'\n';
            block = Block::Heading;
            continue;
        }
        if (block == Block::Example) {
            if (text.startsWith(QStringLiteral("    "))) {
                out += escaped(text.mid(4), true) + u'\n';
                continue;
            }
            out += QStringLiteral(".fi\n.RE\n");
            block = Block::None;
        }
        if ((block == Block::Tagged && text.startsWith(QStringLiteral("    ")))
            || (block == Block::Bullet && text.startsWith(QStringLiteral("  ")))
            || (block == Block::Paragraph && !text.startsWith(QStringLiteral("- ")))) {
            if (!put(text.trimmed()))
                return std::nullopt;
            continue;
        }
        if (text.startsWith(QStringLiteral("    "))) {
            if (block == Block::None)
                out += QStringLiteral(".PP\n");
            out += QStringLiteral(".RS 4\n.nf\n") + escaped(text.mid(4), true) + u'\n';
            block = Block::Example;
            continue;
        }
        if (text.startsWith(QStringLiteral(": "))) {
            failure = QStringLiteral("line %1: a tagged text without its term line").arg(number);
            return std::nullopt;
        }
        if (text.startsWith(QStringLiteral("- "))) {
            out += QStringLiteral(".IP \\(bu 2\n");
            if (!put(text.mid(2).trimmed()))
                return std::nullopt;
            block = Block::Bullet;
            continue;
        }
        if (line(i + 1).startsWith(QStringLiteral(": "))) {
            out += QStringLiteral(".TP\n");
            if (!put(text) || !put(line(i + 1).mid(2).trimmed()))
                return std::nullopt;
            ++i;
            block = Block::Tagged;
            continue;
        }
        if (block != Block::Heading)
            out += QStringLiteral(".PP\n");
        if (!put(text))
            return std::nullopt;
        block = Block::Paragraph;
    }
    if (block == Block::Example)
        out += QStringLiteral(".fi\n.RE\n");
    return out;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fputs("usage: vlx-man-page-maker SOURCE.md OUTPUT.1 VERSION DATE\n", stderr);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vlx-man-page-maker: cannot read %s\n", argv[1]);
        return 1;
    }
    QStringList lines = QString::fromUtf8(source.readAll()).split(u'\n');
    for (QString &l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    const std::optional<QString> page =
        convert(lines, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (!page) {
        std::fprintf(stderr, "%s:%s\n", argv[1], qPrintable(failure));
        return 1;
    }
    QSaveFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly) || output.write(page->toUtf8()) < 0 || !output.commit()) {
        std::fprintf(stderr, "vlx-man-page-maker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
