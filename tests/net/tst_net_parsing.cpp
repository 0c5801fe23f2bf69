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
    void urlParser_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("oldHost");
        QTest::addColumn<int>("oldPort");
        QTest::addColumn<QString>("newUrl");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        const QString longPath = QStringLiteral("/") + QString(300, QLatin1Char('p'));
        QTest::newRow("no path") << "http://a.invalid"
                                 << "" << 0 << "http://a.invalid/"
                                 << "/"
                                 << "a.invalid" << 80;
        QTest::newRow("root") << "http://a.invalid/"
                              << "" << 0 << "http://a.invalid/"
                              << "/"
                              << "a.invalid" << 80;
        QTest::newRow("port") << "http://a.invalid:8080/x/y?q=1"
                              << "" << 0 << "http://a.invalid:8080/x/y?q=1"
                              << "/x/y?q=1"
                              << "a.invalid" << 8080;
        QTest::newRow("path only keeps server") << "/moved"
                                                << "old.invalid" << 8080 << "/moved"
                                                << "/moved"
                                                << "old.invalid" << 8080;
        QTest::newRow("ftp") << "ftp://f.invalid/x"
                             << "" << 0 << "ftp://f.invalid/x"
                             << "/x"
                             << "f.invalid" << 21;
        QTest::newRow("gopher") << "GOPHER://g.invalid/"
                                << "" << 0 << "GOPHER://g.invalid/"
                                << "/"
                                << "g.invalid" << 70;
        QTest::newRow("no scheme") << "w.invalid/page"
                                   << "" << 0 << "w.invalid/page"
                                   << "/page"
                                   << "w.invalid" << 80;
        QTest::newRow("no scheme keeps port") << "w.invalid/"
                                              << "" << 8181 << "w.invalid/"
                                              << "/"
                                              << "w.invalid" << 8181;
        QTest::newRow("bare host") << "w.invalid"
                                   << "" << 0 << "w.invalid/"
                                   << "/"
                                   << "w.invalid" << 80;
        QTest::newRow("long path kept whole")
            << "http://a.invalid" + longPath << "" << 0 << "http://a.invalid" + longPath << longPath
            << "a.invalid" << 80;
    }
    void urlParser() {
        QFETCH(QString, url);
        QFETCH(QString, oldHost);
        QFETCH(int, oldPort);
        const ParsedUrl p = UrlParser::parse(url, oldHost, oldPort);
        QTEST(p.url, "newUrl");
        QTEST(p.path, "path");
        QTEST(p.host, "host");
        QTEST(int(p.port), "port");
    }
    void urlParserErrors() {
        QCOMPARE(raised<std::runtime_error>([] { UrlParser::parse({}, {}, 0); }), "Empty URL");
        QCOMPARE(raised<std::runtime_error>([] { UrlParser::parse("http://a.invalid:8o/", {}, 0); }),
                 "'8o' is not a valid integer value");
        QCOMPARE(raised<std::runtime_error>([] { UrlParser::parse("http://a.invalid:99999999999/", {}, 0); }),
                 "'99999999999' is not a valid integer value");
    }

    void requestLines() {
        THeaderInfo check;
        check.LocalProgram = "Korvane";
        const QStringList accept = {
            "Accept: www/source, text/html, video/mpeg, image/jpeg, image/x-tiff",
            "Accept: image/x-rgb, image/x-xbm, image/gif, */*, application/postscript"};
        const QString contentType = "Content-type: application/x-www-form-urlencoded";
        QCOMPARE(RequestBuilder::build({"HEAD", "http://h.invalid/p", "/p", "h.invalid", ""}, check),
                 QStringList({"HEAD /p HTTP/1.0", "Host: h.invalid"}) + accept +
                     QStringList({"User-Agent: Korvane", contentType, ""}));
        QCOMPARE(
            RequestBuilder::build({"HEAD", "http://h.invalid/p", "/p", "h.invalid", "proxy.invalid"}, check),
            QStringList(
                {"HEAD http://h.invalid/p HTTP/1.0", "Proxy-Connection: Keep-Alive", "Host: h.invalid"}) +
                accept + QStringList({"User-Agent: Korvane", contentType, ""}));

        THeaderInfo back;
        back.LocalProgram = "korvane2.3";
        back.Referer = "root";
        back.Cookie = "sid=1";
        back.LocalMailAddress = "me@h.invalid";
        back.UserId = "Aladdin";
        back.Password = "open sesame";
        QCOMPARE(
            RequestBuilder::build({"GET", "u", "/f.ini", "h.invalid", ""}, back),
            QStringList({"GET /f.ini HTTP/1.0", "Host: h.invalid"}) + accept +
                QStringList({"User-Agent: korvane2.3", "From: me@h.invalid", "Cookie: sid=1", "Referer: root",
                             "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==", contentType, ""}));
        // No host: no Host line at all.
        QCOMPARE(RequestBuilder::build({"GET", "/x", "/x", "", "p.invalid"}, {}).mid(0, 2),
                 QStringList({"GET /x HTTP/1.0", "Proxy-Connection: Keep-Alive"}));
    }

    void headerList() {
        TExStringList lines{"GET /a:b HTTP/1.0", "no colon here", "content-TYPE: x", "Host: a"};
        QCOMPARE(lines.IndexOfHeader("Content-Type"), 2);
        QCOMPARE(lines.IndexOfHeader("no colon here"), -1);
        QCOMPARE(lines.IndexOfHeader("GET /a"), 0); // the first colon decides, whatever precedes it
        lines.SetHeader("HOST", "b");
        lines.SetHeader("Cookie", "c=1");
        lines.SetHeader("content-type", "");
        lines.SetHeader("Referer", ""); // deleting what is not there changes nothing
        QCOMPARE(lines, QStringList({"GET /a:b HTTP/1.0", "no colon here", "HOST: b", "Cookie: c=1"}));
    }

    void replyNumber_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        QTest::newRow("plain") << "HTTP/1.0 200 OK\r\n" << 200;
        QTest::newRow("no reason phrase") << "HTTP/1.0 404\r\n" << 404;
        QTest::newRow("bare lf") << "HTTP/1.1 301\n" << 301;
        QTest::newRow("largest") << "HTTP/1.0 32767 X\r\n" << 32767;
        QTest::newRow("too large") << "HTTP/1.0 99999 X\r\n" << 0;
        QTest::newRow("too small") << "HTTP/1.0 -40000 X\r\n" << 0;
        QTest::newRow("huge") << "HTTP/1.0 99999999999999999999999 X\r\n" << 0;
        QTest::newRow("word") << "HTTP/1.0 OK 200\r\n" << 0;
        QTest::newRow("one word") << "garbage\r\n" << 0;
    }
    void replyNumber() {
        QFETCH(QString, line);
        QTEST(int(ResponseHeaderReader::replyNumber(line)), "number");
    }

    void headerFields() {
        ResponseHeaderReader r;
        QVERIFY(!r.takeLine("Content-Length:77\r\n")); // no blank after the colon: not recognised
        QCOMPARE(r.BytesTotal, 0);
        r.takeLine("content-length: 5120\r\n");
        QCOMPARE(r.BytesTotal, 5120);
        r.takeLine("Content-Length: 12abc\r\n");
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
        QVERIFY(!r.takeLine("X: \r\n"));
        QVERIFY(r.takeLine("\r\n"));
        QVERIFY(r.takeLine("\n"));
    }

    void byteQueue() {
        ByteQueue q;
        q.append(QByteArray("one\r\ntw\0o\nthr", 13));
        QCOMPARE(q.takeLine(), "one\r\n");
        QCOMPARE(q.takeLine(), QByteArray("tw\0o\n", 5)); // a zero byte hides no line feed
        QVERIFY(!q.hasLine());
        q.append("ee\n");
        QCOMPARE(q.takeLine(), "three\n");
        QVERIFY(q.isEmpty());
        // A long stream of short lines, consumed as it grows, comes back intact.
        QByteArray all;
        for (int i = 0; i < 20000; ++i)
            all += "line " + QByteArray::number(i) + "\n";
        QByteArray back;
        for (qsizetype at = 0; at < all.size(); at += 1000) {
            q.append(all.mid(at, 1000));
            while (q.hasLine())
                back += q.takeLine();
        }
        QCOMPARE(back, all);
    }

    void socketErrorTexts() {
        TPowersock s;
        QCOMPARE(s.SocketErrorText(10061), "10061:Connection refused");
        QCOMPARE(s.SocketErrorText(11004), "11004:Valid name, no data record of requested type");
        QCOMPARE(s.SocketErrorText(12345), "Unknown Error No. 12345");
        QCOMPARE(s.SocketErrorText(0), "Unknown Error No. 0");
    }
};

QTEST_GUILESS_MAIN(TestNetParsing)
#include "tst_net_parsing.moc"
