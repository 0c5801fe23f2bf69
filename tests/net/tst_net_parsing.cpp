// The plain parts of the network layer: URL parsing, the request header, the response header
// reader, header lists and the receive queue. No sockets here.
#include "net/ByteQueue.h"
#include "net/RequestBuilder.h"
#include "net/ResponseHeaderReader.h"
#include "net/THeaderInfo.h"
#include "net/TPowersock.h"
#include "net/UrlParser.h"
#include "support/net/Raised.h"

#include <QTest>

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

    void socketErrorTexts() {
        TPowersock s;
        QCOMPARE(s.SocketErrorText(10061), "10061:Connection refused");
        QCOMPARE(s.SocketErrorText(11004), "11004:Valid name, no data record of requested type");
        QCOMPARE(s.SocketErrorText(12345), "Unknown Error No. 12345");
    }
};

QTEST_GUILESS_MAIN(TestNetParsing)
#include "tst_net_parsing.moc"
