#pragma once
// A small interpreter of udev rule files for the match keys this project's
// rule uses, so a test can ask which devices the rule touches and how
// without a udev daemon or a real device. Keys it does not know are an
// error, so the rule cannot grow a key that the test would pass over.
//
// Known: ACTION, SUBSYSTEM, ENV{...} (match and assign), ATTR{...} (the
// device itself), ATTRS{...} (the device or one of its parents; all ATTRS of
// one rule must match the same device, as in udev), TAG (+=), GOTO, LABEL.
// Values may use the glob characters * and ?.

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace fluxport::packagingtest {

// A device and its parents, nearest first.
struct FakeDevice
{
    struct Node
    {
        QString subsystem;
        QMap<QString, QString> attributes;
    };
    QString action = QStringLiteral("add");
    QMap<QString, QString> environment;
    QList<Node> chain; // chain[0] is the device itself
};

struct RuleOutcome
{
    QSet<QString> tags;
    QMap<QString, QString> environment; // what the rules assigned
    QStringList errors;                 // unknown keys, bad syntax
};

class UdevRules
{
public:
    explicit UdevRules(const QString& text) { parse(text); }

    RuleOutcome apply(const FakeDevice& device) const
    {
        RuleOutcome out = m_outcome;
        QMap<QString, QString> env = device.environment;
        QString skipTo;
        for (const Rule& rule : m_rules) {
            if (!skipTo.isEmpty()) {
                if (rule.label == skipTo)
                    skipTo.clear();
                continue;
            }
            if (!rule.label.isEmpty())
                continue;
            if (!matches(rule, device, env))
                continue;
            for (const Key& key : rule.keys) {
                if (key.name == u"TAG" && key.op == u"+=")
                    out.tags.insert(key.value);
                else if (key.name == u"ENV" && (key.op == u"=" || key.op == u":=")) {
                    env[key.arg] = key.value;
                    out.environment[key.arg] = key.value;
                } else if (key.name == u"GOTO")
                    skipTo = key.value;
            }
        }
        if (!skipTo.isEmpty())
            out.errors.append(QStringLiteral("GOTO %1 has no label").arg(skipTo));
        return out;
    }

private:
    struct Key
    {
        QString name, arg, op, value;
        bool isMatch() const { return op == u"==" || op == u"!="; }
    };
    struct Rule
    {
        QList<Key> keys;
        QString label;
    };

    static bool glob(const QString& pattern, const QString& value)
    {
        // Anchored: the whole value must match, as in udev.
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
            .match(value)
            .hasMatch();
    }

    static bool test(const Key& key, const std::optional<QString>& actual)
    {
        const bool equal = actual && glob(key.value, *actual);
        return key.op == u"==" ? equal : !equal;
    }

    static bool matches(const Rule& rule, const FakeDevice& device,
                        const QMap<QString, QString>& env)
    {
        QList<Key> parentKeys;
        for (const Key& key : rule.keys) {
            if (!key.isMatch())
                continue;
            std::optional<QString> actual;
            if (key.name == u"ACTION")
                actual = device.action;
            else if (key.name == u"SUBSYSTEM")
                actual = device.chain.value(0).subsystem;
            else if (key.name == u"ENV")
                actual = env.contains(key.arg) ? std::optional<QString>(env.value(key.arg))
                                               : std::nullopt;
            else if (key.name == u"ATTR")
                actual =
                    device.chain.value(0).attributes.contains(key.arg)
                        ? std::optional<QString>(device.chain.value(0).attributes.value(key.arg))
                        : std::nullopt;
            else if (key.name == u"ATTRS") {
                parentKeys.append(key);
                continue;
            }
            if (!test(key, actual))
                return false;
        }
        if (parentKeys.isEmpty())
            return true;
        for (const FakeDevice::Node& node : device.chain) {
            bool all = true;
            for (const Key& key : parentKeys) {
                const std::optional<QString> actual =
                    node.attributes.contains(key.arg)
                        ? std::optional<QString>(node.attributes.value(key.arg))
                        : std::nullopt;
                all = all && test(key, actual);
            }
            if (all)
                return true;
        }
        return false;
    }

    void parse(const QString& text)
    {
        static const QRegularExpression keyPattern(QStringLiteral(
            "^\\s*([A-Z_]+)(?:\\{([^}]*)\\})?\\s*(==|!=|\\+=|-=|:=|=)\\s*\"([^\"]*)\"\\s*$"));
        static const QSet<QString> known{QStringLiteral("ACTION"), QStringLiteral("SUBSYSTEM"),
                                         QStringLiteral("ENV"),    QStringLiteral("ATTR"),
                                         QStringLiteral("ATTRS"),  QStringLiteral("TAG"),
                                         QStringLiteral("GOTO"),   QStringLiteral("LABEL")};
        const QStringList lines = text.split(u'\n');
        for (qsizetype n = 0; n < lines.size(); ++n) {
            const QString line = lines.at(n).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            if (line.endsWith(u'\\')) {
                m_outcome.errors.append(QStringLiteral("line %1: continued line").arg(n + 1));
                continue;
            }
            Rule rule;
            for (const QString& part : line.split(u',')) {
                const QRegularExpressionMatch m = keyPattern.match(part);
                if (!m.hasMatch() || !known.contains(m.captured(1))) {
                    m_outcome.errors.append(
                        QStringLiteral("line %1: unknown key in \"%2\"").arg(n + 1).arg(part));
                    continue;
                }
                const Key key{m.captured(1), m.captured(2), m.captured(3), m.captured(4)};
                if (key.name == u"LABEL")
                    rule.label = key.value;
                else
                    rule.keys.append(key);
            }
            m_rules.append(rule);
        }
    }

    QList<Rule> m_rules;
    RuleOutcome m_outcome;
};

} // namespace fluxport::packagingtest
