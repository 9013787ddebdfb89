// FtpPut: one FTP upload (STOR) on connections of its own. It connects,
// logs in with the account of the URL it is given (user and password as
// written there; "anonymous" without a user), asks for binary type and a
// passive data connection, stores the file under the URL's path, and waits
// for the server's word that the file is whole. Nothing outlives a put: the
// next one connects and logs in afresh, so a put always goes through on its
// own entry's account and never on a connection the server has since closed.
//
// The data connection goes to the address the control connection reached,
// whatever address the server names in its passive reply (a server behind a
// NAT names its inside address; a hostile one could name any).
//
// A put ends in finished(), exactly once, with ErrorText() empty when the
// server took the whole file, else the reason in words: the server's reply
// line, a connection the server closed, a server that neither read nor
// answered for the answer limit (30 s) or whose answer to a command has not
// come whole within its overall deadline (60 s from the command, and for the
// store a second more for every 2000 bytes of the file: a server that
// trickles its replies), or the socket's own error. The
// texts never hold the password (the server's replies are the server's).
//
// Threads: GUI thread (the sockets' events).
#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

class AnswerLimit;
class QIODevice;
class QTcpSocket;

class FtpPut : public QObject {
    Q_OBJECT
public:
    explicit FtpPut(QObject* parent = nullptr);
    ~FtpPut() override;

    // Puts what source holds (open for reading, at its start) to url. The
    // source must outlive the put.
    void Start(const QUrl& url, QIODevice* source);
    // Ends a running put at once; finished() follows with "Operation canceled".
    void Abort();
    bool IsRunning() const { return step_ != Step::Idle; }
    QString ErrorText() const { return error_; }
    // How long the server may neither read nor answer (tests shorten it).
    void SetAnswerLimit(int ms);
    // A command's overall deadline before the file's size adds to the
    // store's (tests shorten it).
    void SetAnswerDeadline(int ms);

Q_SIGNALS:
    // Bytes of the file the data connection has taken, of total: at most
    // every 100 ms, as the toolkit's network replies report, and once more
    // when the last byte is taken.
    void progress(qint64 done, qint64 total);
    void finished();

private:
    enum class Step { Idle, Greeting, User, Password, Type, Passive, Store, Sending, Stored };

    void Command(const QByteArray& line);
    void ReadControl();
    void Reply(int code, const QByteArray& line);
    void OpenData(const QByteArray& line);
    void SendData();
    void DataSent(qint64 bytes);
    void Fail(const QString& text);
    void Succeed();
    void End();

    Step step_ = Step::Idle;
    QTcpSocket* control_ = nullptr;
    QTcpSocket* data_ = nullptr;
    AnswerLimit* answerLimit_ = nullptr; // child
    QIODevice* source_ = nullptr;
    QUrl url_;
    QByteArray controlIn_;
    QString error_;
    qint64 total_ = 0;
    qint64 taken_ = 0;
    QElapsedTimer progressClock_; // since the last progress report
    bool dataDone_ = false;      // every byte written and the data connection closed
};
