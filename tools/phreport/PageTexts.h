// What the pages of a PDF file read, word by word (poppler), and where two files first read
// differently: `verify` says which page of a filed register changed and which figures.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// The words of each page, in reading order; nothing when the bytes are not a PDF poppler can read.
std::optional<std::vector<QStringList>> pageWords(const QByteArray &pdf);

struct PageDifference
{
    int page = 0;         // from 1
    QStringList filed;    // the words of that page that differ, as the filed file has them
    QStringList database; // and as the database gives them now
};

// The first page whose words differ, with the run of words that differs; nothing when every page
// reads the same.
std::optional<PageDifference> firstDifference(const std::vector<QStringList> &filed, const std::vector<QStringList> &database);
