#include "core/text/link_words.h"

#include <array>

#include "core/text/text_routines.h"
#include "platform/ansi_text.h"

namespace {

// The two-letter country codes, then the generic domains a wine link uses.
constexpr std::string_view kTopLevelDomains =
    "ac,ad,ae,af,ag,ai,al,am,an,ao,aq,ar,as,at,au,aw,ax,az,ba,bb,bd,be,bf,bg,bh,bi,bj,bm,bn,bo,"
    "br,bs,bt,bv,bw,by,bz,ca,cc,cd,cf,cg,ch,ci,ck,cl,cm,cn,co,cr,cu,cv,cx,cy,cz,de,dj,dk,dm,do,"
    "dz,ec,ee,eg,eh,er,es,et,eu,fi,fj,fk,fm,fo,fr,ga,gb,gd,ge,gf,gg,gh,gi,gl,gm,gn,gp,gq,gr,gs,"
    "gt,gu,gw,gy,hk,hm,hn,hr,ht,hu,id,ie,il,im,in,io,iq,ir,is,it,je,jm,jo,jp,ke,kg,kh,ki,km,kn,"
    "kp,kr,kw,ky,kz,la,lb,lc,li,lk,lr,ls,lt,lu,lv,ly,ma,mc,md,me,mg,mh,mk,ml,mm,mn,mo,mp,mq,mr,"
    "ms,mt,mu,mv,mw,mx,my,mz,na,nc,ne,nf,ng,ni,nl,no,np,nr,nu,nz,om,pa,pe,pf,pg,ph,pk,pl,pm,pn,"
    "pr,ps,pt,pw,py,qa,re,ro,rs,ru,rw,sa,sb,sc,sd,se,sg,sh,si,sj,sk,sl,sm,sn,so,sr,st,su,sv,sy,"
    "sz,tc,td,tf,tg,th,tj,tk,tl,tm,tn,to,tp,tr,tt,tv,tw,tz,ua,ug,uk,um,us,uy,uz,va,vc,ve,vg,vi,"
    "vn,vu,wf,ws,ye,yt,yu,za,zm,zw,biz,com,edu,gov,int,info,mil,net,org,name,wine";

bool isDelimiter(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The domain after a dot must end there: "wine.com" names "com", "wine.company" does not.
bool domainAt(std::string_view text, size_t dot) {
  size_t end = dot + 1;
  while (end < text.size() && IsAsciiLetter(text[end])) ++end;
  // The candidate is the run of letters after the dot; a digit, slash or further dot ends it, so
  // ".com/x" yields "com".
  const std::string_view candidate = text.substr(dot + 1, end - dot - 1);
  if (candidate.empty()) return false;
  size_t start = 0;
  while (start <= kTopLevelDomains.size()) {
    size_t comma = kTopLevelDomains.find(',', start);
    // The last entry has no comma after it; taking the list's end instead lets it be compared, and
    // the next start then lies past the end and stops the loop.
    if (comma == std::string_view::npos) comma = kTopLevelDomains.size();
    if (AnsiSameText(kTopLevelDomains.substr(start, comma - start), candidate)) return true;
    start = comma + 1;
  }
  return false;
}

// The index must lie inside a word: on a delimiter the result would be the word ending just before
// it.
std::string wordAround(std::string_view text, size_t at) {
  size_t start = at;
  while (start > 0 && !isDelimiter(text[start - 1])) --start;
  size_t end = at;
  while (end < text.size() && !isDelimiter(text[end])) ++end;
  return std::string(text.substr(start, end - start));
}

// The -1 for a non-digit can't equal a computed check digit, so a letter in the last place fails
// the barcode test too.
int digitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

}  // namespace

std::string MainWordAt(std::string_view text, int position) {
  if (text.empty()) return {};
  size_t at = position <= 0 ? 0 : static_cast<size_t>(position - 1);
  if (at >= text.size()) return {};
  while (at < text.size() && isDelimiter(text[at])) ++at;
  if (at >= text.size()) return {};
  return wordAround(text, at);
}

// One dot with a listed domain is enough for the whole text; it need not belong to the link being
// sought.
bool MainHasKnownDomain(std::string_view text) {
  for (size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', dot + 1))
    if (domainAt(text, dot)) return true;
  return false;
}

std::string MainFindLink(std::string_view prefix, std::string_view text) {
  // Stored notes come from other machines and imports: a link to a local file
  // found in them is never offered (a web address or e-mail address only).
  if (AnsiFindText(prefix, "file://") != std::string_view::npos) return {};
  if (!MainHasKnownDomain(text)) return {};
  const size_t at = AnsiFindText(text, prefix);
  if (at == std::string_view::npos) return {};
  return wordAround(text, at);
}

std::string MainFirstLink(std::string_view text) {
  const std::string link = MainFindLink("www.", text);
  return MainOfferedLink(link).empty() ? std::string() : link;
}

std::string MainOfferedLink(std::string_view word) {
  const std::string link = trimmed(word);
  const auto startsWith = [&link](std::string_view start) {
    return link.size() > start.size() && AnsiSameText(link.substr(0, start.size()), start);
  };
  if (startsWith("http://") || startsWith("https://") || startsWith("mailto:")) return link;
  if (startsWith("www.")) return "http://" + link;
  return {};
}

std::string MainFirstEmail(std::string_view text) { return MainFindLink("@", text); }

bool MainBarcodeCheckDigitOk(std::string_view text) {
  if (text.empty()) return true;
  const size_t n = text.size();
  if (n != 8 && n != 12 && n != 13 && n != 14) return false;
  int sum = 0;
  int weight = 3;
  // Starts left of the check digit and runs leftwards, so the digit beside it weighs 3 whatever
  // the code length. For "12345670" the sum is 21+6+15+4+9+2+3 = 60.
  for (size_t i = n - 1; i-- > 0;) {
    const int digit = digitOf(text[i]);
    if (digit < 0) return false;
    sum += digit * weight;
    weight = weight == 3 ? 1 : 3;
  }
  // The outer modulo turns 10 into 0 when the sum is a multiple of ten: a sum of 60 asks for check
  // digit 0, one of 45 for 5.
  return digitOf(text[n - 1]) == (10 - sum % 10) % 10;
}

std::string MainNormaliseBarcode(std::string_view text) {
  std::string code;
  for (char c : text)
    if (c != ' ') code += c;
  if (code == "0") return {};
  // A leading zero adds nothing to the sum, so this helps only codes that failed by length, those
  // of 7 or 11 digits: "1234565" becomes "01234565".
  if (!code.empty() && !MainBarcodeCheckDigitOk(code) && MainBarcodeCheckDigitOk("0" + code))
    code.insert(0, "0");
  return code;
}

namespace {

// Replaces every occurrence of each found link (ignoring case) by a numbered
// place holder, so that the later ones are written back as the first.
void collectLinks(std::string &text, std::vector<std::string> &links,
                  std::string (*find)(std::string_view)) {
  for (std::string link = find(text); !link.empty(); link = find(text)) {
    text = StrReplace(text, link, "[Link " + std::to_string(links.size()) + "]");
    links.push_back(link);
  }
}

}  // namespace

std::string MemoLinkText(std::string_view stored) {
  std::string text = StrSlashNToCRLF(StrDecodeCopy(stored));
  std::vector<std::string> links;
  collectLinks(text, links, MainFirstLink);
  // The numbering continues from the web links. Their words are already replaced here, so a web
  // address no longer supplies the known domain an e-mail address needs.
  collectLinks(text, links, MainFirstEmail);
  // The closing bracket keeps "[Link 1]" from matching inside "[Link 10]".
  for (size_t n = 0; n < links.size(); ++n)
    text = StrReplace(text, "[Link " + std::to_string(n) + "]", links[n]);
  if (!trimBlanks(text).empty() && text.find("\r\n\r\n") == std::string::npos &&
      text.find("\n\n") == std::string::npos)
    text += "\r\n\r\n";
  return text;
}

std::vector<TLinkSpan> MemoLinkSpans(std::string_view text) {
  std::vector<TLinkSpan> spans;
  size_t position = 0;
  while (position < text.size()) {
    const std::string_view rest = text.substr(position);
    const std::string email = MainFirstEmail(rest);
    const std::string web = MainFirstLink(rest);
    if (email.empty() && web.empty()) break;
    std::string link = email;
    if (email.empty() ||
        (!web.empty() && AnsiFindText(text, web, position) < AnsiFindText(text, email, position)))
      link = web;
    // Searches the full text from position, so start is already an offset into it and needs no
    // correction for rest.
    const size_t start = AnsiFindText(text, link, position);
    if (start == std::string_view::npos) break;
    // A word of up to three characters, such as a lone "@", gets no span, but position still moves
    // past it so that later links are found.
    if (link.size() > 3) spans.push_back({start, link.size()});
    position = start + link.size();
  }
  return spans;
}
