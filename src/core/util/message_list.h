// The message list: where every finding of a check lands, a line at a time.
#pragma once

#include <string>
#include <vector>

class TMessageList {
public:
    virtual ~TMessageList() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::string& sLine) = 0;
    virtual int Count() const = 0;
    virtual std::string Line(int iIndex) const = 0;
};

// A message list that only collects (the console front end and tests).
class TVectorMessageList : public TMessageList {
public:
    void Clear() override { cLines.clear(); }
    void Add(const std::string& sLine) override { cLines.push_back(sLine); }
    int Count() const override { return static_cast<int>(cLines.size()); }
    std::string Line(int iIndex) const override {
        return cLines.at(static_cast<std::size_t>(iIndex));
    }
    const std::vector<std::string>& Lines() const { return cLines; }

private:
    std::vector<std::string> cLines;
};

// A message list that only counts, so a long run costs no memory for its findings (benchmarks).
class TCountingMessageList : public TMessageList {
public:
    void Clear() override { iCount = 0; }
    void Add(const std::string&) override { ++iCount; }
    int Count() const override { return iCount; }
    std::string Line(int) const override { return {}; }

private:
    int iCount = 0;
};
