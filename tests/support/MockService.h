// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// A mock service on a private bus for as long as the object lives: a python3-dbusmock
// template from scripts/mocks, a bare dbusmock object given methods at run time, or a
// name owner that never answers. On the session bus unless said otherwise.
class MockService {
public:
    enum class Bus { Session, System };

    struct Call {
        QString method;
        QVariantList args;
    };

    // Serves scripts/mocks/<name>.py with `parameters` passed to its load().
    explicit MockService(const QString& name, const QVariantMap& parameters = {});
    // Owns `busName` and reads nothing: every call to it goes unanswered.
    static std::unique_ptr<MockService> silent(const QString& busName);
    // A dbusmock object with no methods at `path`, serving `interface` as `busName`.
    static std::unique_ptr<MockService> bare(Bus bus, const QString& busName, const QString& path,
                                             const QString& interface);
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
    // Adds a method to the main object (dbusmock's AddMethod): `code` is Python run for
    // each call, with the arguments in `args` and the answer in `ret`. False on failure.
    bool addMethod(const QString& interface, const QString& name, const QString& inSignature,
                   const QString& outSignature, const QString& code);

private:
    explicit MockService(Bus bus = Bus::Session);
    bool nameOnBus() const;
    void start(const QString& program, const QStringList& arguments);

    QDBusConnection m_bus;
    QProcess m_process;
    QString m_busName;
    QString m_mainPath;
    bool m_ready = false;
};
