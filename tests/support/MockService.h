#pragma once

#include <QProcess>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// A mock service on the private session bus for as long as the object lives: a
// python3-dbusmock template from scripts/mocks, or a name owner that never answers.
class MockService {
public:
    struct Call {
        QString method;
        QVariantList args;
    };

    // Serves scripts/mocks/<name>.py with `parameters` passed to its load().
    explicit MockService(const QString& name, const QVariantMap& parameters = {});
    // Owns `busName` and reads nothing: every call to it goes unanswered.
    static std::unique_ptr<MockService> silent(const QString& busName);
    // Stops the service and waits until its name has left the bus.
    ~MockService();
    MockService(const MockService&) = delete;
    MockService& operator=(const MockService&) = delete;

    bool isReady() const { return m_ready; }
    QString busName() const { return m_busName; }
    // The template's main object.
    QString mainPath() const { return m_mainPath; }

    // Calls logged by the object at `path` (the main object when empty), oldest first.
    QList<Call> calls(const QString& path = {}) const;
    // Only the method names of those calls.
    QStringList methods(const QString& path = {}) const;

private:
    MockService() = default;
    void start(const QString& program, const QStringList& arguments);

    QProcess m_process;
    QString m_busName;
    QString m_mainPath;
    bool m_ready = false;
};
