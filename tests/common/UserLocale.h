#pragma once

#include <QLocale>
#include <QString>

#include <clocale>
#include <string>

namespace CorvaneTest {

// Sets the user's locale for the life of the object (Qt's default locale and the C library's),
// and puts the earlier one back.
class UserLocale {
public:
    explicit UserLocale(const std::string& name) : previousQt_(QLocale()), previousC_(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        std::setlocale(LC_ALL, (name + ".UTF-8").c_str());
    }
    ~UserLocale()
    {
        QLocale::setDefault(previousQt_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

private:
    QLocale previousQt_;
    std::string previousC_;
};

} // namespace CorvaneTest
