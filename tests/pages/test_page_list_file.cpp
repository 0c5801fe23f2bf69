// The page list as a file: what a page list file may say, and the program's export and import of
// it on real settings files.
#include "pages/PageListFile.h"
#include "pages/PageRecords.h"
#include "service/SingleInstance.h"
#include "support/EngineTestMain.h"
#include "support/Headless.h"
#include "support/SettingsFolder.h"

#include <QDir>
#include <QLocalServer>
#include <QProcess>

using Entries = QList<PageListEntry>;
Q_DECLARE_METATYPE(Entries)

namespace {

struct Run {
    int exitCode;
    QByteArray out, err;
};

Run korvane(const QStringList& arguments) {
    QProcess process;
    runHeadless(process);
    process.start(KORVANE_PROGRAM, arguments);
    process.waitForFinished(30000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString written(const SettingsFolder& folder, const QByteArray& text) {
    QFile file(QDir(folder.folder()).filePath("pages"));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() ? file.fileName() : QString();
}

// JSON with its quotes written as apostrophes, to be read in a table.
QByteArray quoted(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// The settings file without its page list.
QByteArray otherSettings(const QByteArray& text) {
    QByteArrayList kept;
    for (const QByteArray& line : text.split('\n')) {
        if (line == "[page options]")
            break;
        if (!line.isEmpty() && !line.contains("List"))
            kept.append(line);
    }
    return kept.join('\n');
}

} // namespace

class TestPageListFile : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::addColumn<Entries>("pages");
        PageOptions options;
        options.get = true;
        options.mustContain = "Add";
        options.matchCase = false;
        options.headers = {"X-A: 1"};
        options.timeOut = "30";
        QTest::newRow("json") << quoted(" {'pages': [{'address': ' https://u:pw@a.example/x,y ', "
                                        "'ticked': false, 'options': {'method': 'get', 'mustContain': "
                                        "'Add', 'matchCase': false, 'headers': ['X-A: 1'], "
                                        "'timeOutSeconds': 30}}, {'address': 'http://b.example/'}]}")
                              << ""
                              << Entries{{"https://u:pw@a.example/x%2Cy", false, options},
                                         {"http://b.example/", {}, PageOptions()}};
        QTest::newRow("byte order mark")
            << "\xEF\xBB\xBF" + quoted("{'pages': [{'address': 'http://b.example/'}]}") << ""
            << Entries{{"http://b.example/", {}, PageOptions()}};
        QTest::newRow("plain") << QByteArray("# mine\n\n  http://a.example/ \r\nhttps://b.example/") << ""
                               << Entries{{"http://a.example/", {}, {}}, {"https://b.example/", {}, {}}};
        // Every kind of check, as a plain list names it.
        QStringList kinds{"dns://127.0.0.1:5353/example.org?type=CAA",
                          "dns:///example.org",
                          "tcp://127.0.0.1:22",
                          "tls://a.example:8443",
                          "smtp://mail.example:587",
                          "imaps://mail.example",
                          "pop3://mail.example"};
        Entries kindEntries;
        for (const QString& kind : kinds)
            kindEntries.append({kind, {}, {}});
        QTest::newRow("kinds") << kinds.join('\n').toUtf8() << "" << kindEntries;
        const auto refused = [](const char* name, const char* file, const char* error) {
            QTest::newRow(name) << quoted(file) << QString(quoted(error)) << Entries();
        };
        refused("syntax", "{\n 'pages': [\n  {'address': 'http://a/'\n ]\n}",
                "line 4, column 3: unterminated object");
        refused("no list", "{'pages': {}}", "top level: no 'pages' list");
        refused("unknown key", "{'pages': [], 'version': 2}", "top level: unknown key 'version'");
        refused("no address", "{'pages': [{'address': 'http://a/'}, {'ticked': true}]}",
                "page 2: no address");
        refused("ftp", "{'pages': [{'address': 'ftp://u:secret@a/'}]}",
                "page 1: not an http or https address: ftp://u@a/");
        refused("tick", "{'pages': [{'address': 'http://a/', 'ticked': 'yes'}]}",
                "page 1: 'ticked' is not true or false");
        refused("seconds", "{'pages': [{'address': 'http://a/', 'options': {'timeOutSeconds': '30'}}]}",
                "page 1: 'timeOutSeconds' is not a whole number");
        refused("typo", "{'pages': [{'address': 'http://a/', 'options': {'mustContian': 'x'}}]}",
                "page 1: unknown option 'mustContian'");
        refused("codes", "{'pages': [{'address': 'http://a/', 'options': {'acceptedStatusCodes': 'x'}}]}",
                "page 1: Accepted status codes: not a list of status codes such as 200-299,301,401");
        refused("condition",
                "{'pages': [{'address': 'http://a/', 'options': {'conditions': ['[STATUS] == 200', '[BODY] "
                "=']}}]}",
                "page 1: Conditions: line 2, column 8: expected ==, !=, <, <=, >, >= or contains");
        refused("twice", "{'pages': [{'address': 'http://u:pw@a/'}, {'address': 'HTTP://u@A/'}]}",
                "page 2: the same address as page 1");
        refused("window twice",
                "{'pages': [], 'maintenance': [{'name': 'n', 'pages': 'all', 'every': ['Sun'], 'at': '1:00', "
                "'duration': '1h'}, {'name': 'n', 'pages': 'all', 'every': ['Mon'], 'at': '1:00', "
                "'duration': '1h'}]}",
                "window 2: the same name as window 1");
        refused("plain line", "http://a/\n\nwww.example.com\n",
                "line 3: not an http or https address: www.example.com");
        refused("plain twice", "http://a/\n# x\nhttp://A/\n", "line 3: the same address as line 1");
    }
    void parse() {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QFETCH(Entries, pages);
        const PageListParse parsed = PageListFile::parse(file);
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.pages, pages);
    }

    void everyOptionReadsBackWithoutPasswords() {
        PageOptions options{true,        " a ",     "b",    true,
                            false,       "v",       "pw",   true,
                            {"X-A: 1"},  "200,404", "30",   "5",
                            "http://b/", "PING",    "PONG", {"[STATUS] == 200", "[BODY].a == \"x\""}};
        PageRecords records;
        records.setOptions(records.addPage("https://u:secret@a.example/", false, false, false), options);
        records.addPage("http://b.example/", false, false, false);
        records.setIncluded(1, false);
        PageOptions port;
        port.send = "PING\r\n";
        port.expect = "PONG";
        records.setOptions(records.addPage("tcp://127.0.0.1:7", false, false, false), port);
        const QByteArray json = PageListFile::json(records);
        QVERIFY2(!json.contains("secret") && !json.contains("pw"), json);
        options.password.clear();
        QCOMPARE(PageListFile::parse(json).pages, (Entries{{"https://u@a.example/", true, options},
                                                           {"http://b.example/", false, PageOptions()},
                                                           {"tcp://127.0.0.1:7", true, port}}));
    }

    void programExportsAndImports() {
        const QByteArray others = "[defaults]\nEditURL=http://\n; by hand\nEditEmailID=me@example.org\n";
        const SettingsFolder from(others +
                                  "CheckListBoxURL=1https://u:secret@a.example/,0http://b.example/,\n"
                                  "[page options]\n1.address=https://u:secret@a.example/\n"
                                  "1.must contain=\"Add to cart\"\n");
        const SettingsFolder to(others +
                                "CheckListBoxURL=1http://b.example/,1http://c.example/,\nSizeList=0-,\n");
        Run run = korvane({"--settings", from.settingsPath(), "--export-pages", "-"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(!run.out.contains("secret") && run.out.contains("\"address\": \"https://u@a.example/\"") &&
                     !run.out.contains("maintenance"),
                 run.out);
        const QString file = written(to, run.out.replace("Add to cart", "In stock"));

        run = korvane({"--settings", to.settingsPath(), "--import-pages", file});
        QCOMPARE(run.out, "Imported 2 pages: 1 updated, 1 added\n");
        QByteArray text = to.settingsText();
        QVERIFY2(
            text.contains("CheckListBoxURL=0http://b.example/,1http://c.example/,1https://u@a.example/,\n"
                          "SizeList=0-,0-,0-,\n") &&
                text.contains("3.must contain=\"In stock\""),
            text);
        QCOMPARE(otherSettings(text), otherSettings(others));

        run = korvane({"--settings", to.settingsPath(), "--import-pages", file, "--replace"});
        QCOMPARE(run.out, "Replaced the page list: 2 pages\n");
        text = to.settingsText();
        QVERIFY2(text.contains("CheckListBoxURL=1https://u@a.example/,0http://b.example/,\n"), text);
        QCOMPARE(otherSettings(text), otherSettings(others));

        run = korvane(
            {"--settings", to.settingsPath(), "--import-pages", written(to, "http://d/\nd.example\n")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(", line 2: not an http or https address: d.example"), run.err);
        QLocalServer monitor;
        QVERIFY(monitor.listen(SingleInstance::serverName(to.settingsPath())));
        run = korvane({"--settings", to.settingsPath(), "--import-pages", written(to, "http://d/\n")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("a monitor runs on " + to.settingsPath().toUtf8()), run.err);
        QCOMPARE(to.settingsText(), text);
    }

    void programCarriesWindowsAndDependencies() {
        const QByteArray windows =
            "[maintenance]\n1.name=\"backup\"\n1.pages=all\n1.every=Mon,Thu\n1.at=23:00\n"
            "1.duration=1h\n1.time zone=Europe/Berlin\n2.name=\"deploy\"\n"
            "2.pages=http://b.example/\n2.start=2026-12-24T22:00\n2.end=2026-12-24T23:30Z\n";
        const SettingsFolder from(
            "[defaults]\nCheckListBoxURL=1http://a.example/,1http://b.example/,\n"
            "[page options]\n2.address=http://b.example/\n2.depends on=http://a.example/\n" +
            windows);
        const SettingsFolder to("[defaults]\nCheckListBoxURL=1http://c.example/,\n");
        Run run = korvane({"--settings", from.settingsPath(), "--export-pages", "-"});
        run = korvane({"--settings", to.settingsPath(), "--import-pages", written(to, run.out), "--replace"});
        QCOMPARE(run.out, "Replaced the page list: 2 pages\nReplaced the maintenance windows: 2 windows\n");
        QByteArray text = to.settingsText();
        QVERIFY2(text.contains("2.depends on=http://a.example/\n"), text);
        QCOMPARE(text.mid(text.indexOf("[maintenance]")), windows);

        run = korvane({"--settings", to.settingsPath(), "--import-pages",
                       written(to, quoted("{'pages': [{'address': 'http://a.example/', 'options': "
                                          "{'dependsOn': 'http://b.example/'}}]}"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains(", in the page list it would make, page 1: depends on http://b.example/ in a "
                             "circle; page 2: depends on http://a.example/ in a circle"),
            run.err);
        QCOMPARE(to.settingsText(), text);
    }
};

KORVANE_ENGINE_TEST_MAIN(TestPageListFile)
#include "test_page_list_file.moc"
