// jx-db as an administrator runs it: the demo installation moved to the
// PostgreSQL server of the test run and back, the console's start-up on the
// moved database, and the refusals that keep data safe.
#include "components/data/Database.h"
#include "components/data/QueryResult.h"
#include "components/data/SchemaCatalog.h"
#include "console/dialogs/frmLogin.h"
#include "console/startup/ConsoleSession.h"
#include "console/startup/RuntimeClasses.h"
#include "console/startup/bMain.h"
#include "platform/MessageBox.h"
#include "platform/ProgramInfo.h"
#include "platform/SettingsStore.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include "ProgramPaths.h"

namespace {

struct ToolRun
{
    int rc = -1;
    QString out, err;
};

// Runs jx-db with HOME in the test folder, so no one's own ~/.pgpass takes part.
ToolRun jxdb(const QString &home, const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("PGPASSFILE"));
    p.setProcessEnvironment(env);
    p.start(programPath("JX_DB_PROGRAM"), args);
    ToolRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        r.err = QStringLiteral("jx-db did not finish");
        return r;
    }
    r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

std::string show(const ToolRun &r)
{
    return QStringLiteral("rc=%1\nstdout:\n%2\nstderr:\n%3").arg(r.rc).arg(r.out, r.err).toStdString();
}

bool copyTree(const QString &from, const QString &to)
{
    QDir source(from);
    if (!source.exists() || !QDir().mkpath(to))
        return false;
    for (const QFileInfo &entry : source.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

QString fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

QStringList rowsOf(Database &db, const QString &sql, const QStringList &fields)
{
    const QueryResult r = db.Query(sql, 1);
    if (!r.ok())
        return {QStringLiteral("ERROR: ") + db.LastError().Description()};
    QStringList rows;
    for (Recordset rs = r.Recordset(); !rs.Eof(); rs.MoveNext()) {
        QStringList cells;
        for (const QString &f : fields)
            cells << rs.Fields(f).toString();
        rows << cells.join(u'|');
    }
    return rows;
}


// The navigation groups and the menu buttons of one group, as the workspace asks for them.
QString groupsStatement(int n)
{
    return QStringLiteral(" SELECT menucode,systemcatalog,xt_menu.systemcode FROM xt_menu INNER JOIN xt_mode ON "
                          "xt_menu.systemcode=xt_mode.systemcode  WHERE (menucode in (select left(parent,")
        + QString::number(n)
        + QStringLiteral(") from xt_menu) or menucode in(select menucode from xt_menu where parent='' and menuismx=1)) "
                         "ORDER BY menuorder");
}
QString buttonsStatement(const QString &group)
{
    return QStringLiteral(" SELECT menucode ,menuname,systemcode,menuIsMajor,parent,menuorder FROM xt_menu WHERE "
                          "((menucode in (select parent from xt_menu) and menuismx=0) or menulevel=1) and menuIsMajor=1 "
                          "and systemcode in(select systemcode from xt_mode where systemcatalog='")
        + group + QStringLiteral("') ORDER BY parent,menuorder");
}
const QStringList kGroupFields = {QStringLiteral("menucode"), QStringLiteral("systemcatalog"), QStringLiteral("systemcode")};
const QStringList kButtonFields = {QStringLiteral("menucode"), QStringLiteral("menuname"), QStringLiteral("systemcode"),
                                   QStringLiteral("menuIsMajor"), QStringLiteral("parent"), QStringLiteral("menuorder")};

int codeLength(const QString &menubm)
{
    const QString scheme = menubm.isEmpty() ? QStringLiteral("22222") : menubm;
    return scheme.at(0).isDigit() ? scheme.at(0).digitValue() : 0;
}

// A database of its own on the test server for each test, dropped afterwards.
class PostgresDatabase
{
public:
    bool create(QString &why)
    {
        const QString admin = qEnvironmentVariable("JX_TEST_PG");
        auto field = [&](const char *key) {
            const auto m = QRegularExpression(QString::fromLatin1(key) + QStringLiteral("=([^;]*)")).match(admin);
            return m.hasMatch() ? m.captured(1) : QString();
        };
        host = field("host");
        port = field("port");
        user = field("user");
        name = QStringLiteral("jxdb_%1_%2").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->bounded(1000000));
        if (!m_admin.OpenDirect(QStringLiteral("postgres"), admin)
            || !m_admin.Execute(QStringLiteral("CREATE DATABASE ") + name)) {
            why = m_admin.LastError().Description();
            return false;
        }
        m_created = true;
        return true;
    }
    ~PostgresDatabase()
    {
        if (m_created)
            m_admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    QString url() const { return QStringLiteral("postgres://%1@%2:%3/%4").arg(user, host, port, name); }
    QString connection() const { return QStringLiteral("host=%1;port=%2;user=%3;database=%4").arg(host, port, user, name); }
    QString configElement() const
    {
        return QStringLiteral("<database driver=\"postgres\" host=\"%1\" port=\"%2\" user=\"%3\" database=\"%4\"/>")
            .arg(host, port, user, name);
    }

    QString host, port, user, name;

private:
    Database m_admin;
    bool m_created = false;
};

class JxDb : public ::testing::Test
{
protected:
    jx::ConsoleSession session;
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && work.isValid());
        installation = work.filePath(QStringLiteral("install"));
        ASSERT_TRUE(copyTree(programPath("JX_DEMO_BUILD_DIR"), installation)) << "build target demo-db first";
        config = installation + QStringLiteral("/JxMain1.exe.Config");
        demoDb = installation + QStringLiteral("/jx.db");
    }
    void TearDown() override
    {
        work.setAutoRemove(!HasFailure());
        if (session.mainWindow)
            delete session.mainWindow.data();
        if (session.splash)
            delete session.splash.data();
        session.Shutdown();
        jx::ProgramInfo::setProgramFolder(QString());
        jx::SettingsStore::setRootFolder(QString());
    }
    void requirePostgres()
    {
        if (qEnvironmentVariable("JX_TEST_PG").isEmpty())
            GTEST_SKIP() << "JX_TEST_PG not set (tools/run-tests.sh starts a server)";
    }
    // Rewrites the configuration's <database/> element.
    void pointConfigAt(const QString &element)
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        // The live element, not the example in the comment above it.
        static const QRegularExpression db(QStringLiteral("<database driver=\"sqlite\"[^>]*/>"));
        ASSERT_EQ(text.count(db), 1);
        text.replace(db, element);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    QMap<QString, qint64> rowCounts(Database &db)
    {
        QMap<QString, qint64> counts;
        const SchemaCatalog catalog(db);
        for (const QString &t : catalog.tables())
            counts.insert(t.toLower(), catalog.rowCount(t));
        return counts;
    }

    QTemporaryDir home, work;
    QString installation, config, demoDb;
};

const QByteArray kPilotBytes = QByteArray::fromHex("00ff10e5e60d0a00") + QByteArray("<pilot>客源</pilot>");

TEST_F(JxDb, DemoMovesToPostgresConsoleStartsOnItAndItComesBackUnchanged)
{
    requirePostgres();
    if (IsSkipped())
        return;
    PostgresDatabase server;
    QString why;
    ASSERT_TRUE(server.create(why)) << why.toStdString();
    {
        Database lite;
        ASSERT_TRUE(lite.OpenDirect(QStringLiteral("sqlite"), demoDb));
        // Binary contents with a zero byte and a line end must survive both ways
        // (in place of the demo's own diagram of 02).
        ASSERT_TRUE(lite.Execute(QStringLiteral("delete from xt_menuPilot where type=0 and menuCode='02'")));
        ASSERT_TRUE(lite.ExecuteParams(QStringLiteral("insert into xt_menuPilot (type,menuCode,filename,iscompress,contents,filesize) values (?,?,?,?,?,?)"),
                                       {0, QStringLiteral("02"), QStringLiteral("kehu.xml"), 0, kPilotBytes, kPilotBytes.size()}));
    }

    // Move the demo installation's database to the server, through its configuration.
    const ToolRun moved = jxdb(home.path(), {QStringLiteral("copy"), config, server.url()});
    ASSERT_EQ(moved.rc, 0) << show(moved);
    EXPECT_TRUE(moved.out.contains(server.configElement())) << show(moved);

    Database lite, pg;
    ASSERT_TRUE(lite.OpenDirect(QStringLiteral("sqlite"), demoDb));
    ASSERT_TRUE(pg.OpenDirect(QStringLiteral("postgres"), server.connection()));
    const auto liteCounts = rowCounts(lite);
    ASSERT_EQ(liteCounts.size(), 30); // the product tables (roles and the sign-in brake among them), the business functions' own with viewings, offers and listing photos, their history, change notices, match reminders and saved searches
    EXPECT_EQ(rowCounts(pg), liteCounts);
    EXPECT_GT(liteCounts.value("xt_menu"), 0);

    // A second copy into the filled server is refused and changes nothing.
    ASSERT_TRUE(pg.Execute(QStringLiteral("update xt_menu set menuname='改过' where menucode='01'")));
    const ToolRun again = jxdb(home.path(), {QStringLiteral("copy"), config, server.url()});
    EXPECT_EQ(again.rc, 1) << show(again);
    EXPECT_TRUE(again.err.contains(QStringLiteral("already holds data"))) << show(again);
    EXPECT_EQ(pg.Query(QStringLiteral("select menuname from xt_menu where menucode='01'"), 1).Value().toString(), QStringLiteral("改过"));
    ASSERT_TRUE(pg.Execute(QStringLiteral("update xt_menu set menuname='房源管理' where menucode='01'")));

    // Each workstation's configuration names host, port, user and database only.
    ASSERT_NO_FATAL_FAILURE(pointConfigAt(server.configElement()));
    const ToolRun checked = jxdb(home.path(), {QStringLiteral("check"), config});
    EXPECT_EQ(checked.rc, 0) << show(checked);
    EXPECT_TRUE(checked.out.contains(QStringLiteral("ok: "))) << show(checked);
    EXPECT_FALSE(checked.out.contains(QStringLiteral("warning"))) << show(checked);

    // The console's start-up on that configuration, signing in as the demo administrator.
    jx::ProgramInfo::setProgramFolder(installation);
    jx::SettingsStore::setRootFolder(work.filePath(QStringLiteral("settings")));
    jx::ScopedMessageBoxRecorder boxes;
    jx::RegisterRuntimeClasses();
    jx::StartupOptions options;
    options.programBaseName = QStringLiteral("JxMain1");
    options.loginDriver = [](jx::frmLogin &login) {
        login.CobUser()->setEditText(QStringLiteral("admin"));
        login.Password()->setText(QStringLiteral("admin123"));
        login.OkRoutine();
        if (login.isVisible())
            login.CancelRoutine();
    };
    ASSERT_TRUE(jx::Main(session, options)) << (boxes.count() ? boxes.last().text.toStdString() : std::string());
    ASSERT_TRUE(session.mainWindow && session.mainWindow->isVisible());
    Database &consoleDb = *session.Database();
    EXPECT_TRUE(consoleDb.Query(QStringLiteral("select version()"), 1).Value().toString().startsWith(QStringLiteral("PostgreSQL")));

    // The navigation groups and every group's menu buttons: the same rows on both.
    const int n = codeLength(session.AppContext()->Option(12, QStringLiteral("menubm")).Value());
    const QStringList groups = rowsOf(consoleDb, groupsStatement(n), kGroupFields);
    ASSERT_EQ(groups, rowsOf(lite, groupsStatement(n), kGroupFields));
    ASSERT_GE(groups.size(), 3);
    QStringList groupNames;
    for (const QString &g : groups)
        if (!groupNames.contains(g.section(u'|', 1, 1)))
            groupNames << g.section(u'|', 1, 1);
    int buttons = 0;
    for (const QString &group : groupNames) {
        const QStringList viaConsole = rowsOf(consoleDb, buttonsStatement(group), kButtonFields);
        EXPECT_EQ(viaConsole, rowsOf(lite, buttonsStatement(group), kButtonFields)) << group.toStdString();
        buttons += viaConsole.size();
    }
    EXPECT_GT(buttons, groupNames.size());
    session.mainWindow->close();

    // And back into a new SQLite file: the same groups, buttons and bytes.
    const QString back = work.filePath(QStringLiteral("back/jx.db"));
    const ToolRun returned = jxdb(home.path(), {QStringLiteral("copy"), server.url(), back});
    ASSERT_EQ(returned.rc, 0) << show(returned);
    Database backDb;
    ASSERT_TRUE(backDb.OpenDirect(QStringLiteral("sqlite"), back));
    EXPECT_EQ(rowCounts(backDb), liteCounts);
    EXPECT_EQ(rowsOf(backDb, groupsStatement(n), kGroupFields), groups);
    for (const QString &group : groupNames)
        EXPECT_EQ(rowsOf(backDb, buttonsStatement(group), kButtonFields), rowsOf(lite, buttonsStatement(group), kButtonFields));
    EXPECT_EQ(backDb.Query(QStringLiteral("select contents from xt_menuPilot where type=0 and menuCode='02'"), 1).Value().toByteArray(), kPilotBytes);
    EXPECT_EQ(backDb.Query(QStringLiteral("select pwhash from jx_user where username='admin'"), 1).Value(),
              lite.Query(QStringLiteral("select pwhash from jx_user where username='admin'"), 1).Value());
}

TEST_F(JxDb, FailingTableIsRolledBackAndEarlierTablesStayCopied)
{
    requirePostgres();
    if (IsSkipped())
        return;
    PostgresDatabase server;
    QString why;
    ASSERT_TRUE(server.create(why)) << why.toStdString();
    const ToolRun init = jxdb(home.path(), {QStringLiteral("init"), server.url()});
    ASSERT_EQ(init.rc, 0) << show(init);
    Database pg;
    ASSERT_TRUE(pg.OpenDirect(QStringLiteral("postgres"), server.connection()));
    // The target refuses one row of xt_objects, the last table copied.
    ASSERT_TRUE(pg.Execute(QStringLiteral("ALTER TABLE xt_objects ADD CONSTRAINT few CHECK (ProgID < 5000)")));

    const ToolRun copy = jxdb(home.path(), {QStringLiteral("copy"), demoDb, server.url()});
    EXPECT_EQ(copy.rc, 1) << show(copy);
    EXPECT_TRUE(copy.err.contains(QStringLiteral("xt_objects"))) << show(copy);
    const SchemaCatalog catalog(pg);
    EXPECT_EQ(catalog.rowCount(QStringLiteral("xt_objects")), 0);
    Database lite;
    ASSERT_TRUE(lite.OpenDirect(QStringLiteral("sqlite"), demoDb));
    EXPECT_EQ(catalog.rowCount(QStringLiteral("xt_menu")), SchemaCatalog(lite).rowCount(QStringLiteral("xt_menu")));

    // With the obstacle gone, --replace completes the copy over what is there.
    ASSERT_TRUE(pg.Execute(QStringLiteral("ALTER TABLE xt_objects DROP CONSTRAINT few")));
    const ToolRun replaced = jxdb(home.path(), {QStringLiteral("copy"), demoDb, server.url(), QStringLiteral("--replace")});
    EXPECT_EQ(replaced.rc, 0) << show(replaced);
    EXPECT_EQ(rowCounts(pg), rowCounts(lite));
}

TEST_F(JxDb, InitMakesOnlyNewDatabasesAndCheckNamesWhatIsMissing)
{
    // A new SQLite file with the demo data passes the check.
    const QString fresh = work.filePath(QStringLiteral("new/jx.db"));
    const ToolRun made = jxdb(home.path(), {QStringLiteral("init"), fresh, QStringLiteral("--demo")});
    ASSERT_EQ(made.rc, 0) << show(made);
    const ToolRun ok = jxdb(home.path(), {QStringLiteral("check"), fresh});
    EXPECT_EQ(ok.rc, 0) << show(ok);
    EXPECT_FALSE(QFile::exists(fresh + QStringLiteral(".part")));
    {
        // The demo agency's business rows come with it, offers tied to their contracts among them.
        Database db;
        ASSERT_TRUE(db.OpenDirect(QStringLiteral("sqlite"), fresh));
        EXPECT_EQ(db.Query(QStringLiteral("select count(*) from fy_house")).Value().toInt(), 300);
        EXPECT_GT(db.Query(QStringLiteral("select count(*) from cj_offer o join ht_contract c on c.id=o.contractid where o.state='已接受'")).Value().toInt(), 0);
    }

    // A second init into it is refused and leaves the file as it was.
    const QString before = fileHash(fresh);
    const ToolRun twice = jxdb(home.path(), {QStringLiteral("init"), fresh});
    EXPECT_EQ(twice.rc, 1) << show(twice);
    EXPECT_EQ(fileHash(fresh), before);

    // The schema alone: the console would open it, but nobody can sign in and there is no menu.
    const QString bare = work.filePath(QStringLiteral("bare.db"));
    ASSERT_EQ(jxdb(home.path(), {QStringLiteral("init"), QStringLiteral("sqlite:") + bare}).rc, 0);
    const ToolRun empty = jxdb(home.path(), {QStringLiteral("check"), bare});
    EXPECT_EQ(empty.rc, 1) << show(empty);
    EXPECT_TRUE(empty.out.contains(QStringLiteral("nobody can sign in"))) << show(empty);
    EXPECT_TRUE(empty.out.contains(QStringLiteral("no menu entries"))) << show(empty);

    // An installation missing a table and a column: each is named, and the console's refusal too.
    {
        Database db;
        ASSERT_TRUE(db.OpenDirect(QStringLiteral("sqlite"), demoDb));
        ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE jx_option")));
        ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE xt_objects DROP COLUMN progCommandLine")));
    }
    const ToolRun broken = jxdb(home.path(), {QStringLiteral("check"), config});
    EXPECT_EQ(broken.rc, 1) << show(broken);
    EXPECT_TRUE(broken.out.contains(QStringLiteral("missing table jx_option"))) << show(broken);
    EXPECT_TRUE(broken.out.contains(QStringLiteral("missing column xt_objects.progcommandline"))) << show(broken);
    EXPECT_TRUE(broken.out.contains(QStringLiteral("the console would stop"))) << show(broken);

    // Copying into it is refused before anything is written: it has no place for that table and column.
    const QString brokenHash = fileHash(demoDb);
    const ToolRun nothing = jxdb(home.path(), {QStringLiteral("copy"), fresh, demoDb, QStringLiteral("--replace")});
    EXPECT_EQ(nothing.rc, 1) << show(nothing);
    EXPECT_TRUE(nothing.err.contains(QStringLiteral("jx_option"))) << show(nothing);
    EXPECT_TRUE(nothing.err.contains(QStringLiteral("xt_objects.progCommandLine"))) << show(nothing);
    EXPECT_EQ(fileHash(demoDb), brokenHash);
}

TEST_F(JxDb, PasswordsAreRefusedOnTheCommandLineAndBadCommandsExplainThemselves)
{
    const ToolRun pw = jxdb(home.path(), {QStringLiteral("check"), QStringLiteral("postgres://jx:secret@127.0.0.1:1/jx")});
    EXPECT_EQ(pw.rc, 2) << show(pw);
    EXPECT_TRUE(pw.err.contains(QStringLiteral("~/.pgpass"))) << show(pw);
    EXPECT_FALSE(pw.err.contains(QStringLiteral("secret"))) << show(pw);

    const ToolRun unknown = jxdb(home.path(), {QStringLiteral("move"), demoDb});
    EXPECT_EQ(unknown.rc, 2) << show(unknown);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("unknown command move"))) << show(unknown);

    const ToolRun same = jxdb(home.path(), {QStringLiteral("copy"), config, demoDb, QStringLiteral("--replace")});
    EXPECT_EQ(same.rc, 2) << show(same);
    EXPECT_TRUE(same.err.contains(QStringLiteral("same database"))) << show(same);
}

// A percent-encoded separator in a server address would, decoded, name
// other connection settings (another database, a password, a port).
TEST_F(JxDb, ServerAddressPartsHoldingSeparatorsAreRefused)
{
    const QString bent[] = {
        QStringLiteral("postgres://jx@127.0.0.1:1/alpha%3Bdatabase%3Dbeta"),
        QStringLiteral("postgres://jx%3Bpassword%3Dsecret@127.0.0.1:1/jx"),
        QStringLiteral("postgres://jx@127.0.0.1:1/jx%3Bport%3D5432"),
        QStringLiteral("postgres://jx@127.0.0.1:1/al%3Dpha"),
        QStringLiteral("postgres://jx@127.0.0.1:1/jx%0Aport%3D5432"),
        QStringLiteral("postgres://jx%09@127.0.0.1:1/jx"),
    };
    for (const QString &url : bent) {
        const ToolRun r = jxdb(home.path(), {QStringLiteral("check"), url});
        EXPECT_EQ(r.rc, 2) << url.toStdString() << "\n" << show(r);
        EXPECT_TRUE(r.err.contains(QStringLiteral("holds ';', '=' or a control character"))) << show(r);
        EXPECT_FALSE(r.err.contains(QStringLiteral("secret"))) << show(r);
    }
}

TEST_F(JxDb, EncodedSeparatorCannotRedirectACopyIntoAnotherDatabase)
{
    requirePostgres();
    if (IsSkipped())
        return;
    PostgresDatabase alpha, beta;
    QString why;
    ASSERT_TRUE(alpha.create(why)) << why.toStdString();
    ASSERT_TRUE(beta.create(why)) << why.toStdString();
    const QString bent = alpha.url() + QStringLiteral("%3Bdatabase%3D") + beta.name;
    const ToolRun r = jxdb(home.path(), {QStringLiteral("copy"), config, bent});
    EXPECT_EQ(r.rc, 2) << show(r);
    Database pg;
    for (const PostgresDatabase *target : {&alpha, &beta}) {
        ASSERT_TRUE(pg.OpenDirect(QStringLiteral("postgres"), target->connection()));
        EXPECT_TRUE(rowCounts(pg).isEmpty()) << target->name.toStdString();
    }

    // A decoded part without separators is passed on as it is.
    const QString encoded = QStringLiteral("postgres://%1@%2:%3/%4").arg(alpha.user, alpha.host, alpha.port,
                                                                         QString::fromLatin1(QUrl::toPercentEncoding(alpha.name, {}, "_")));
    const ToolRun copied = jxdb(home.path(), {QStringLiteral("copy"), config, encoded});
    ASSERT_EQ(copied.rc, 0) << show(copied);
    ASSERT_TRUE(pg.OpenDirect(QStringLiteral("postgres"), alpha.connection()));
    EXPECT_EQ(rowCounts(pg).size(), 30);
}

} // namespace
