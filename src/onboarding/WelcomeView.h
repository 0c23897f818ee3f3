#pragma once

#include <QWidget>

// The greeting page: one line under the window's title and icon.
class WelcomeView : public QWidget
{
    Q_OBJECT

public:
    explicit WelcomeView(QWidget *parent = nullptr);
};
