// The plain parts of the network layer: URL parsing, the request header, the response header
// reader, header lists, the receive queue, the mail texts and the attachment encoder. No sockets
// here.
#include "net/AddressLogin.h"
#include "net/ByteQueue.h"
#include "net/ConnectReplyReader.h"
#include "net/HeaderLines.h"
#include "net/HostAddresses.h"
#include "net/MailText.h"
#include "net/RequestBuilder.h"
#include "net/ResponseHeaderReader.h"
#include "net/StatusCodeList.h"
#include "net/THeaderInfo.h"
#include "net/TNMUUProcessor.h"
#include "net/TPostMessage.h"
#include "net/TPowersock.h"
#include "net/UrlParser.h"
#include "net/WireAddress.h"
#include "support/net/Raised.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTest>

namespace {
const QString PlainText = "Content-Type: text/plain;" + QString(24, ' ') + "charset=us-ascii";

// A message from Ann to Bob, with the changes given as "Field=value" ("|" between list entries).
TPostMessage message(const QStringList& changes) {
    TPostMessage m;
    m.FromName = "Ann ";
    m.FromAddress = "ann@a.invalid";
    m.ToAddress = {"bob@b.invalid"};
    const QHash<QString, QString*> texts = {
        {"FromName", &m.FromName}, {"Subject", &m.Subject}, {"LocalProgram", &m.LocalProgram},
        {"ReplyTo", &m.ReplyTo},   {"Date", &m.Date},       {"MessageID", &m.MessageID}};
    const QHash<QString, QStringList*> lists = {{"To", &m.ToAddress}, {"CC", &m.ToCarbonCopy}};
    for (const QString& change : changes) {
        const QString field = change.section('=', 0, 0), value = change.section('=', 1);
        if (texts.contains(field))
            *texts[field] = value;
        else
            *lists[field] = value.split('|');
    }
    return m;
}
} // namespace

class TestNetParsing : public QObject {
    Q_OBJECT
private slots:
    void urlParser() {
        struct Case {
            const char *url, *oldHost;
            int oldPort;
            const char *newUrl, *path, *host;
            int port;
        };
        const Case cases[] = {
            {"http://a.invalid", "", 0, "http://a.invalid/", "/", "a.invalid", 80},
            {"http://a.invalid:8080/x?q=1", "", 0, "http://a.invalid:8080/x?q=1", "/x?q=1", "a.invalid",
             8080},
            {"/moved", "old.invalid", 8080, "/moved", "/moved", "old.invalid", 8080},
            {"ftp://f.invalid/x", "", 0, "ftp://f.invalid/x", "/x", "f.invalid", 21},
            {"GOPHER://g.invalid/", "", 0, "GOPHER://g.invalid/", "/", "g.invalid", 70},
            {"w.invalid/page", "", 8181, "w.invalid/page", "/page", "w.invalid", 8181},
            {"w.invalid", "", 0, "w.invalid/", "/", "w.invalid", 80},
            {"HTTPS://s.invalid", "", 8080, "HTTPS://s.invalid/", "/", "s.invalid", 443},
            {"https://s.invalid:8443/x", "", 0, "https://s.invalid:8443/x", "/x", "s.invalid", 8443},
            {"http://[::1]:8080/p", "", 0, "http://[::1]:8080/p", "/p", "[::1]", 8080},
            {"https://[fe80::1]", "", 0, "https://[fe80::1]/", "/", "[fe80::1]", 443},
            {"[::1]:81/p", "", 0, "[::1]:81/p", "/p", "[::1]", 81},
            // A login never reaches the Host line or a proxy's request line.
            {"http://u:p%40ss@a.invalid:81/x", "", 0, "http://a.invalid:81/x", "/x", "a.invalid", 81},
            {"https://u@[::1]", "", 0, "https://[::1]/", "/", "[::1]", 443},
        };
        for (const Case& c : cases) {
            const ParsedUrl p = UrlParser::parse(c.url, c.oldHost, c.oldPort);
            QCOMPARE(QStringList({p.url, p.path, p.host, QString::number(p.port)}),
                     QStringList({c.newUrl, c.path, c.host, QString::number(c.port)}));
        }
        const QString longPath = "/" + QString(300, QLatin1Char('p'));
        QCOMPARE(UrlParser::parse("http://a.invalid" + longPath, {}, 0).path, longPath); // never cut
        QCOMPARE(raised<std::runtime_error>([] { UrlParser::parse({}, {}, 0); }), "Empty URL");
        QCOMPARE(raised<std::runtime_error>([] { UrlParser::parse("http://a.invalid:8o/", {}, 0); }),
                 "'8o' is not a valid integer value");
    }

    void requestLines() {
        THeaderInfo info{"me@h.invalid", "korvane2.3", "sid=1", "root", "Aladdin", "open sesame"};
        const TExStringList lines = RequestBuilder::build({"GET", "u", "/f.ini", "h.invalid", ""}, info);
        QCOMPARE(lines.mid(4),
                 QStringList({"User-Agent: korvane2.3", "From: me@h.invalid", "Cookie: sid=1",
                              "Referer: root", "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==",
                              "Content-type: application/x-www-form-urlencoded", ""}));
        // Through a proxy without a host name there is no Host line at all.
        QCOMPARE(RequestBuilder::build({"GET", "/x", "/x", "", "p.invalid"}, {}).mid(0, 3),
                 QStringList({"GET /x HTTP/1.0", "Proxy-Connection: Keep-Alive", lines[2]}));
    }

    // A path, a host or a proxy's URL as typed, and the bytes that go out for it.
    void wireAddress_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        auto row = [](const char* in, const char* out) {
            QTest::newRow(in) << QString(in) << QByteArray(out);
        };
        row("/%c3%bc%2C?q=%", "/%c3%bc%2C?q=%"); // already encoded: byte for byte
        row("/ünï/?q=ä", "/%C3%BCn%C3%AF/?q=%C3%A4");
        row("/日本/", "/%E6%97%A5%E6%9C%AC/");
        row("/a b\tc\x7f", "/a%20b%09c%7F");
        row("bücher.example", "xn--bcher-kva.example");
        row("http://日本.invalid:8080/ä b?q=%41", "http://xn--wgv71a.invalid:8080/%C3%A4%20b?q=%41");
    }

    void wireAddress() {
        QFETCH(QString, typed);
        QTEST(typed.startsWith('/')   ? WireAddress::percentEncoded(typed)
              : typed.contains("://") ? WireAddress::url(typed)
                                      : WireAddress::host(typed),
              "sent");
    }

    // A password comes out of an address and goes back in, and the rest of the address, which is
    // what the server gets, stays as it was typed.
    void addressLogin_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bare");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("joined");
        QTest::newRow("raw bar kept") << "http://u:p@h/a|b"
                                      << "http://u@h/a|b"
                                      << "p"
                                      << "http://u:p@h/a|b";
        QTest::newRow("encoded password") << "http://u:p%3A%2F1@h:8/?x=@"
                                          << "http://u@h:8/?x=@"
                                          << "p:/1"
                                          << "http://u:p%3A%2F1@h:8/?x=@";
        QTest::newRow("@ in the path only") << "http://h/p@x:y"
                                            << "http://h/p@x:y"
                                            << ""
                                            << "http://h/p@x:y";
    }
    void addressLogin() {
        QFETCH(QString, typed);
        const AddressLogin login = splitLogin(typed);
        QTEST(login.address, "bare");
        QTEST(login.password, "password");
        QTEST(joinLogin(login.address, login.user, login.password), "joined");
        QCOMPARE(withoutPasswords("see " + typed + " now"), "see " + login.address + " now");
    }

    void pageOptionValues_data() {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("accepted"); // the codes of 200, 301, 401 and 404 it accepts; "-": no list
        QTest::newRow("none") << ""
                              << "200 301";
        QTest::newRow("ranges") << "200-299, 301,401"
                                << "200 301 401";
        QTest::newRow("one") << "404"
                             << "404";
        QTest::newRow("backwards") << "299-200"
                                   << "-";
        QTest::newRow("word") << "2xx"
                              << "-";
        QTest::newRow("too far") << "99,1000"
                                 << "-";
        QTest::newRow("empty item") << "200,,301"
                                    << "-";
        QTest::newRow("three ends") << "200-250-299"
                                    << "-";
    }

    void pageOptionValues() {
        QFETCH(QString, codes);
        QFETCH(QString, accepted);
        const std::optional<StatusCodeList> list = StatusCodeList::parse(codes);
        QStringList taken;
        for (int code : {200, 301, 401, 404})
            if (list && list->accepts(code))
                taken.append(QString::number(code));
        QCOMPARE(list ? taken.join(' ') : QString("-"), accepted);
    }

    void extraHeaders() {
        QCOMPARE(HeaderLines::problem("X-Api-Key: k1\tk2"), QString());
        QCOMPARE(HeaderLines::problem("Bad Name: x"), "\"Bad Name\" is not a header name");
        QCOMPARE(HeaderLines::problem("content-length: 3"), "Content-Length is set by Korvane");
        QCOMPARE(HeaderLines::problem(" folded"), "a header value cannot go on over a line break");
        QCOMPARE(HeaderLines::problem("X-A: a\rb"), "the value of X-A has a character a header cannot carry");
        QCOMPARE(HeaderLines::problem("no colon"), "\"no colon\" is not \"Name: value\"");
        // They replace ours of the same name, or come last.
        THeaderInfo ours;
        ours.LocalProgram = "Korvane";
        const TExStringList lines = RequestBuilder::build(
            {"HEAD", "u", "/", "h.invalid", ""}, ours, HeaderLines::parse({"user-agent: w/2", "", "X-A: 1"}));
        QCOMPARE(lines.mid(4),
                 QStringList(
                     {"user-agent: w/2", "Content-type: application/x-www-form-urlencoded", "X-A: 1", ""}));
    }

    void hostAddresses() {
        const QHostAddress v4a("192.0.2.1"), v4b("192.0.2.2"), v6("2001:db8::1");
        QCOMPARE(HostAddresses::inOrder({v6, v4a, v4b}), QList<QHostAddress>({v4a, v4b, v6}));
        QCOMPARE(HostAddresses::inOrder({v6}), QList<QHostAddress>({v6})); // a name with IPv6 only
        QCOMPARE(HostAddresses::bare("[::1]"), "::1");
        QCOMPARE(HostAddresses::bare("[::1"), "[::1");
        QCOMPARE(HostAddresses::bare("a.invalid"), "a.invalid");
    }

    void connectReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("belonging"); // bytes of the reply; -1: all, and more may come
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("statusLine");
        QTest::newRow("established") << QByteArray("HTTP/1.0 200 Connection established\r\n\r\n") << 39
                                     << true << "HTTP/1.0 200 Connection established";
        QTest::newRow("header lines, then the far end")
            << QByteArray("HTTP/1.1 200 OK\r\nProxy-Agent: p\r\n\r\n\x16\x03\x01") << 35 << true
            << "HTTP/1.1 200 OK";
        QTest::newRow("line feeds only")
            << QByteArray("HTTP/1.0 204 Fine\n\n") << 19 << true << "HTTP/1.0 204 Fine";
        QTest::newRow("carriage returns are not blank lines")
            << QByteArray("HTTP/1.0 200 OK\r\n\r\r\n\r\n") << 22 << true << "HTTP/1.0 200 OK";
        QTest::newRow("refused") << QByteArray("HTTP/1.0 403 Filtered\r\nX: y\r\n\r\n") << 31 << false
                                 << "HTTP/1.0 403 Filtered";
        QTest::newRow("no number") << QByteArray("SSH-2.0-x\r\n\r\n") << 13 << false << "SSH-2.0-x";
        QTest::newRow("not complete yet")
            << QByteArray("HTTP/1.0 200 OK\r\nX: y\r\n") << -1 << false << "HTTP/1.0 200 OK";
        QTest::newRow("endless status line") << "HTTP/1.0 200 " + QByteArray(1000, 'x') + "\r\n\r\n"
                                             << 1017 << true << "HTTP/1.0 200 " + QString(243, 'x');
    }

    void connectReply() {
        QFETCH(QByteArray, reply);
        QFETCH(int, belonging);
        QFETCH(bool, opened);
        QFETCH(QString, statusLine);
        // Whole, and a byte at a time as a slow proxy sends it.
        for (const qsizetype piece : {reply.size(), qsizetype(1)}) {
            ConnectReplyReader reader;
            qsizetype taken = 0;
            for (qsizetype at = 0; at < reply.size(); at += piece)
                taken += reader.feed(reply.mid(at, piece));
            QCOMPARE(taken, belonging < 0 ? reply.size() : belonging);
            QCOMPARE(reader.complete(), belonging >= 0);
            QCOMPARE(reader.opened(), opened);
            QCOMPARE(reader.statusLine(), statusLine);
        }
    }

    void headerList() {
        TExStringList lines{"GET / HTTP/1.0", "no colon here", "content-TYPE: x", "Host: a"};
        QCOMPARE(lines.IndexOfHeader("Content-Type"), 2);
        QCOMPARE(lines.IndexOfHeader("no colon here"), -1);
        lines.SetHeader("HOST", "b");
        lines.SetHeader("Cookie", "c=1");
        lines.SetHeader("content-type", "");
        lines.SetHeader("Referer", "");
        QCOMPARE(lines, QStringList({"GET / HTTP/1.0", "no colon here", "HOST: b", "Cookie: c=1"}));
    }

    void replyNumbers() {
        const QList<QPair<const char*, int>> cases = {
            {"HTTP/1.0 200 OK\r\n", 200},         {"HTTP/1.0 404\r\n", 404},   {"HTTP/1.1 301\n", 301},
            {"HTTP/1.0 32767 X\r\n", 32767},      {"HTTP/1.0 99999 X\r\n", 0}, {"HTTP/1.0 -40000 X\r\n", 0},
            {"HTTP/1.0 99999999999999999999", 0}, {"HTTP/1.0 OK 200\r\n", 0},  {"garbage\r\n", 0}};
        for (const auto& [line, number] : cases)
            QCOMPARE(int(ResponseHeaderReader::replyNumber(line)), number);
    }

    void headerFields() {
        ResponseHeaderReader r;
        QVERIFY(!r.takeLine("Content-Length:77\r\n")); // no blank after the colon: not recognised
        QCOMPARE(r.BytesTotal, 0);
        r.takeLine("content-length: 12abc\r\n");
        QCOMPARE(r.BytesTotal, 12);
        r.takeLine("CONTENT-LENGTH: 99999999999999999999\r\n");
        QCOMPARE(r.BytesTotal, 2147483647);
        r.takeLine("Set-Cookie: sid=1; path=/\r\n");
        r.takeLine("set-cookie: sid=2\r\n");
        QCOMPARE(r.CookieIn, "sid=2");
        QVERIFY(!r.HasLocation);
        const QString far = "http://a.invalid/" + QString(400, QLatin1Char('x'));
        r.takeLine("Location: " + far + "\n");
        QCOMPARE(r.Location, far);
        QVERIFY(r.takeLine("\r\n") && r.takeLine("\n") && !r.takeLine("X: \r\n"));
    }

    void zeroByteBeforeLineFeed() {
        ByteQueue q;
        q.append(QByteArray("one\r\ntw\0o\nthr", 13));
        QCOMPARE(q.takeLine(), "one\r\n");
        QCOMPARE(q.takeLine(), QByteArray("tw\0o\n", 5));
        QVERIFY(!q.hasLine());
        q.append("ee\n");
        QCOMPARE(q.takeLine(), "three\n");
    }

    void extractAddress_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("address");
        QTest::newRow("name and brackets") << "Ann <ann@a.invalid>"
                                           << "ann@a.invalid";
        QTest::newRow("bracket never closed") << "Ann <ann@a.invalid"
                                              << "ann@a.invalid";
        QTest::newRow("next bracket ends it") << "<a@a.invalid<b>"
                                              << "a@a.invalid";
        QTest::newRow("brackets before colon") << "SMTP:<c@c.invalid>"
                                               << "c@c.invalid";
        QTest::newRow("word and colon") << "SMTP:bob@b.invalid"
                                        << "bob@b.invalid";
        QTest::newRow("up to the next colon") << "SMTP:bob@b.invalid:x"
                                              << "bob@b.invalid";
        QTest::newRow("no colon, blanks kept") << " carl @c.invalid "
                                               << " carl @c.invalid ";
        QTest::newRow("empty") << ""
                               << "";
    }

    void extractAddress() {
        QFETCH(QString, entry);
        QFETCH(QString, address);
        QCOMPARE(MailText::ExtractAddress(entry), address);
    }

    void headerLines_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("boundary");
        QTest::addColumn<QStringList>("lines");
        const QString from = "From: Ann <ann@a.invalid>", to = "To: bob@b.invalid",
                      mime = "Mime-Version: 1.0";
        QTest::newRow("plain") << QStringList() << "" << QStringList({from, to, mime, PlainText});
        QTest::newRow("no sender name") << QStringList({"FromName="}) << ""
                                        << QStringList({"From: <ann@a.invalid>", to, mime, PlainText});
        QTest::newRow("lists") << QStringList(
                                      {"To=a@x.invalid|Bob <b@x.invalid>", "CC=c@x.invalid|d@x.invalid"})
                               << ""
                               << QStringList({from, "To: a@x.invalid,Bob <b@x.invalid>",
                                               "CC: c@x.invalid,d@x.invalid", mime, PlainText});
        QTest::newRow("every text") << QStringList({"MessageID=<1@a.invalid>", "Date=Mon, 7 Dec 2026",
                                                    "ReplyTo=r@a.invalid", "LocalProgram=Korvane",
                                                    "Subject=Alarm"})
                                    << ""
                                    << QStringList({from, to, "Subject: Alarm", "X-Mailer: Korvane",
                                                    "Reply-To: r@a.invalid", "Date: Mon, 7 Dec 2026",
                                                    "Message-ID: <1@a.invalid>", mime, PlainText});
        QTest::newRow("multipart") << QStringList() << "====b===="
                                   << QStringList({from, to, mime,
                                                   "Content-Type: multipart/mixed;" + QString(19, ' ') +
                                                       "boundary=\"====b====\""});
        QTest::newRow("line breaks in values")
            << QStringList(
                   {"FromName=A\nB", "To=b@b.invalid\r\n.\r\n", "Subject=a\r\nBcc: e@x.invalid", "Date=\r"})
            << ""
            << QStringList({"From: A B<ann@a.invalid>", "To: b@b.invalid  .  ",
                            "Subject: a  Bcc: e@x.invalid", "Date:  ", mime, PlainText});
    }

    void headerLines() {
        QFETCH(QStringList, changes);
        QFETCH(QString, boundary);
        QFETCH(QStringList, lines);
        QCOMPARE(MailText::headerLines(message(changes), boundary), lines);
    }

    void transparentLines_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("lone dot") << QStringList({"."}) << QByteArray("..\r\n");
        QTest::newRow("leading dot") << QStringList({".x", "a.b"}) << QByteArray("..x\r\na.b\r\n");
        QTest::newRow("bare line feeds") << QStringList({"\n\nfooter"}) << QByteArray("\r\n\r\nfooter\r\n");
        QTest::newRow("bare carriage return") << QStringList({"a\rb"}) << QByteArray("a\r\nb\r\n");
        QTest::newRow("dot between returns") << QStringList({"\r.\r"}) << QByteArray("\r\n..\r\n\r\n");
        QTest::newRow("line feed then return") << QStringList({"a\n\rb"}) << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("several lines in one entry") << QStringList({"one\r\n.two\nthree\r\n", "", "."})
                                                    << QByteArray("one\r\n..two\r\nthree\r\n\r\n\r\n..\r\n");
    }

    void transparentLines() {
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, wire);
        QCOMPARE(MailText::transparentLines(entries), wire);
    }

    void encoder_data() {
        QTest::addColumn<bool>("uuCode");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("output");
        const QByteArray a60 = QByteArray("YWFh").repeated(15);
        QTest::newRow("base64, 46 bytes") << false << QByteArray(46, 'a') << a60 + "\r\nYQ==\r\n";
        QTest::newRow("base64, empty") << false << QByteArray() << QByteArray();
        QTest::newRow("base64 vector") << false << QByteArray("foobar") << QByteArray("Zm9vYmFy\r\n");
        QTest::newRow("base64, two bytes") << false << QByteArray("\xff\xfe") << QByteArray("//4=\r\n");
        QTest::newRow("uuencode, 46 bytes")
            << true << QByteArray(46, 'a') << "M" + QByteArray("86%A").repeated(15) + "\r\n!80\r\n`\r\n";
        QTest::newRow("uuencode, zeros and two bytes")
            << true << QByteArray("\0\0\0Ca", 5) << QByteArray("%````0V$\r\n`\r\n");
        QTest::newRow("uuencode, empty") << true << QByteArray() << QByteArray("`\r\n");
    }

    void encoder() {
        QFETCH(bool, uuCode);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, output);
        QBuffer in(&input), out;
        in.open(QIODevice::ReadOnly);
        in.seek(input.size()); // the encoder starts from the beginning all the same
        out.open(QIODevice::ReadWrite);
        TNMUUProcessor encoder;
        encoder.Method = uuCode ? UUMethods::uuCode : UUMethods::uuMime;
        encoder.InputStream = &in;
        encoder.OutputStream = &out;
        QStringList events;
        encoder.OnBeginEncode = [&](QObject*) { events << "begin"; };
        encoder.OnEndEncode = [&](QObject*) { events << "end"; };
        encoder.Encode();
        QCOMPARE(out.readAll(), output); // rewound for the reader
        QCOMPARE(events, QStringList({"begin", "end"}));
    }

    void encoderEndsAfterFailure() {
        QByteArray data("abc");
        QBuffer unreadable(&data), out;
        unreadable.open(QIODevice::WriteOnly);
        out.open(QIODevice::ReadWrite);
        TNMUUProcessor encoder;
        encoder.InputStream = &unreadable;
        encoder.OutputStream = &out;
        int ended = 0;
        encoder.OnEndEncode = [&](QObject*) { ++ended; };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("WriteOnly device"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, encoder.Encode());
        QCOMPARE(ended, 1);
    }

    void socketErrorTexts() {
        TPowersock s;
        QCOMPARE(s.SocketErrorText(10061), "10061:Connection refused");
        QCOMPARE(s.SocketErrorText(11004), "11004:Valid name, no data record of requested type");
        QCOMPARE(s.SocketErrorText(12345), "Unknown Error No. 12345");
    }
};

QTEST_GUILESS_MAIN(TestNetParsing)
#include "tst_net_parsing.moc"
