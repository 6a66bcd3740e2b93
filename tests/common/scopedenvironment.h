// Environment settings for one scope: each variable set or unset through it gets back what it
// had before (its value, or nothing) when the scope ends, whatever check failed in between, so
// no setting leaks into the next test.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(std::initializer_list<std::pair<const char *, QByteArray>> settings)
    {
        for (const auto &setting : settings)
            set(setting.first, setting.second);
    }
    // Settings written "NAME=value", as a test's data row lists them.
    explicit ScopedEnvironment(const QStringList &assignments) { setAll(assignments); }
    ~ScopedEnvironment() { restore(); }

    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

    void set(const QByteArray &name, const QByteArray &value)
    {
        remember(name);
        qputenv(name.constData(), value);
    }

    void unset(const QByteArray &name)
    {
        remember(name);
        qunsetenv(name.constData());
    }

    // Settings written "NAME=value", as a test's data row lists them.
    void setAll(const QStringList &assignments)
    {
        for (const QString &assignment : assignments)
            set(assignment.section(QLatin1Char('='), 0, 0).toLatin1(),
                assignment.section(QLatin1Char('='), 1).toLatin1());
    }

    // Puts every variable back as it was before this object first touched it.
    void restore()
    {
        for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
            if (saved->value)
                qputenv(saved->name.constData(), *saved->value);
            else
                qunsetenv(saved->name.constData());
        }
        m_saved.clear();
    }

private:
    struct Saved
    {
        QByteArray name;
        std::optional<QByteArray> value;
    };

    void remember(const QByteArray &name)
    {
        for (const Saved &saved : m_saved) {
            if (saved.name == name)
                return;
        }
        Saved saved{name, std::nullopt};
        if (qEnvironmentVariableIsSet(name.constData()))
            saved.value = qgetenv(name.constData());
        m_saved.push_back(saved);
    }

    std::vector<Saved> m_saved;
};
