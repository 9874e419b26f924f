// The record layout of the NF-e TXT import file, as tables the writer loops
// over: the header records, the item records, the ICMS fields by tax
// situation and the PIS/COFINS fields by situation.
#include "printing/U_NFe_Registros.h"

#include <cstring>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/rtl/strings.h"

namespace korva {

void EscritorNFe::Campo(const std::string& valor) {
    // A separator or line break inside a value would split the record.
    for (char c : valor) texto_ += (c == '|' || c == '\r' || c == '\n') ? ' ' : c;
    texto_ += '|';
}

namespace {

// The columns of one dataset, each looked up once per text.
class Fonte {
public:
    explicit Fonte(db::Dataset& ds) : ds_(ds) {}
    db::Field& Coluna(const char* nome) {
        for (auto& [n, f] : cache_)
            if (n == nome) return *f;
        db::Field* f = &ds_.FieldByName(nome);
        cache_.emplace_back(nome, f);
        return *f;
    }
    std::string Texto(const char* nome) {
        db::Field& f = Coluna(nome);
        return f.IsNull() ? std::string() : f.AsString();
    }
    db::Dataset& Dados() { return ds_; }

private:
    db::Dataset& ds_;
    std::vector<std::pair<const char*, db::Field*>> cache_;
};

using Campos = std::vector<const char*>;

void Registro(EscritorNFe& w, Fonte& f, const char* tag, const Campos& campos) {
    w.Inicia(tag);
    for (const char* c : campos) w.Campo(f.Texto(c));
    w.Fim();
}

// A situation code as a number; -1 when it is not one.
int Numero(const std::string& texto) {
    const std::string t = rtl::Trim(texto);
    if (t.empty() || !rtl::IsDigits(t)) return -1;
    return std::atoi(t.c_str());
}

// ---- header

// Marker in a field list: the invoice number chosen by the generator.
const char* const kNumero = "#numero";

const Campos kA = {"versao", "id"};
const Campos kB = {"cUF",   "cNF",    "natOp", "indPag", "mod",   "serie",  kNumero, "dEmi",    "dSaiEnt",
                   "tpNF",  "cMunFG", "tpImp", "tpEmis", "cDV",   "tpAmb",  "finNFe", "procEmi", "verProc"};
const Campos kB14 = {"cUF", "AAMM", "CNPJ", "mod", "serie", "nNF"};
const Campos kC = {"xNome", "xFant", "IE", "IEST", "IM", "CNAE"};
const Campos kC02 = {"CNPJ"};
const Campos kC05 = {"xLgr", "nro", "xCpl", "xBairro", "cMun", "xMun", "UF", "CEP", "cPais", "xPais", "fone"};
const Campos kE = {"xNomedest", "IEdest", "ISUF"};
const Campos kE02 = {"CNPJdest"};
const Campos kE05 = {"xLgrdest", "nrodest",  "xCpldest",  "xBairrodest", "cMundest", "xMundest",
                     "UFdest",   "CEPdest",  "cPaisdest", "xPaisdest",   "fonedest"};
const Campos kG = {"CNPJentr", "xLgrentr", "nroentr", "xCplentr", "xBairroentr", "cMunentr", "xMunentr", "UFentr"};
const Campos kW02 = {"vBC_ICMS", "vICMS", "vBCST_ICMS", "vST", "vProd", "vFrete", "vSeg",
                     "vDesc",    "vII",   "vIPI",       "vPIS", "vCOFINS", "vOutro", "vNF"};
const Campos kX = {"modFrete"};
const Campos kX18 = {"placa", "UF_placa", "RNTC"};
const Campos kX26 = {"qVol", "esp", "marca", "nVol", "pesoL", "pesoB"};
const Campos kX33 = {"nLacre"};
const Campos kY02 = {"NFAT", "VOrig", "VDesc", "VLiq"};
const Campos kY07 = {"NDup", "DVenc", "VDup"};

// ---- items

const Campos kH = {"nItem", "infAdProd"};
const Campos kI = {"cProd", "cEAN",  "xProd",    "NCM",  "EX_TIPI", "genero", "CFOP",   "uCom",  "qCom",
                   "vUnCom", "vProd", "cEANtrib", "uTrib", "qTrib",  "vUnTrib", "vFrete", "vSeg", "vDesc"};
const Campos kO = {"clEnq", "CNPJProd", "cSelo", "qSelo", "cEnq"};
const Campos kO10 = {"vBCIPI", "pIPI"};

// ICMS fields after `orig`, by situation.
struct GrupoICMS {
    const char* cst;
    Campos campos;
};
const Campos kICMS40 = {"CST"};
const GrupoICMS kICMS[] = {
    {"00", {"CST", "modBC", "vBC", "pICMS", "vICMS"}},
    {"10", {"CST", "modBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST", "vICMSST"}},
    {"20", {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"}},
    {"30", {"CST", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST", "vICMSST"}},
    {"51", {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS"}},
    {"60", {"CST", "vBCST", "vICMSST"}},
    {"70", {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST",
            "vICMSST"}},
    {"90", {"CST", "modBC", "pRedBC", "vBC", "pICMS", "vICMS", "modBCST", "pMVast", "pRedBCST", "vBCST", "pICMSST",
            "vICMSST"}},
};

const Campos& CamposICMS(const std::string& cst) {
    const int n = Numero(cst);
    if (n == 40 || n == 41 || n == 50) return kICMS40;
    for (const GrupoICMS& g : kICMS)
        if (cst == g.cst) return g.campos;
    // Outside the table: the fields of the group its tag (N06) names.
    return kICMS40;
}

// PIS and COFINS: the same groups over their own columns.
struct ColunasContribuicao {
    const char* cst;
    const char* base;
    const char* aliquota;
    const char* valor;
    const char* quantidade;
    const char* aliquotaQuantidade;
    const char* tag;         // "Q" or "S"
    const char* tagOutros;   // "Q07" or "S07"
    const char* tagSituacao; // "TAG_Q" or "TAG_S"
};
const ColunasContribuicao kPIS = {"CST_PIS", "vBC_PIS", "pPIS", "vPIS", "qBCProd", "vAliqProd", "Q", "Q07", "TAG_Q"};
const ColunasContribuicao kCOFINS = {"CST_CONFINS",    "vBC_COFINS", "pCOFINS", "vCOFINS",
                                     "qBCProd_COFINS", "vAliqProd_COFINS", "S", "S07", "TAG_S"};

void Contribuicao(EscritorNFe& w, Fonte& item, const ColunasContribuicao& c, int cst) {
    w.Inicia(c.tag);
    w.Fim();
    const std::string tag = std::string(c.tag) + item.Texto(c.tagSituacao);
    w.Inicia(tag.c_str());
    switch (cst) {
        case 1:
        case 2:
            for (const char* n : {c.cst, c.base, c.aliquota, c.valor}) w.Campo(item.Texto(n));
            break;
        case 3:
            for (const char* n : {c.cst, c.quantidade, c.aliquotaQuantidade, c.valor}) w.Campo(item.Texto(n));
            break;
        case 99:
            for (const char* n : {c.cst, c.valor}) w.Campo(item.Texto(n));
            break;
        default:  // 4, 6 to 9, and outside the table the group its tag (04) names
            w.Campo(item.Texto(c.cst));
            break;
    }
    w.Fim();
    if (cst == 99) Registro(w, item, c.tagOutros, {c.base, c.aliquota});
}

void Item(EscritorNFe& w, Fonte& item) {
    Registro(w, item, "H", kH);
    Registro(w, item, "I", kI);
    Registro(w, item, "M", {});
    Registro(w, item, "N", {});
    const std::string tagN = "N" + item.Texto("TAG_N");
    w.Inicia(tagN.c_str());
    w.Campo(item.Texto("orig"));
    for (const char* c : CamposICMS(item.Texto("CST"))) w.Campo(item.Texto(c));
    w.Fim();

    if (item.Texto("CRIA_TAG_O") == "SIM") {
        Registro(w, item, "O", kO);
        const int ipi = Numero(item.Texto("CST_IPI"));
        const bool tributado = ipi == 0 || ipi == 49 || ipi == 50 || ipi == 99;
        const std::string tagO = "O" + item.Texto("TAG_O07_O08");
        w.Inicia(tagO.c_str());
        w.Campo(item.Texto("CST_IPI"));
        if (tributado) w.Campo(item.Texto("vIPI"));
        w.Fim();
        if (tributado) Registro(w, item, "O10", kO10);
    }

    const int pis = Numero(item.Texto("CST_PIS"));
    Contribuicao(w, item, kPIS, pis);
    if (pis != 7) {
        Registro(w, item, "R", {"vPIS"});
        Registro(w, item, "R02", {"vBC_PIS", "pPIS"});
    }
    Contribuicao(w, item, kCOFINS, Numero(item.Texto("CST_CONFINS")));
}

bool Entre(const std::string& tpnf, std::initializer_list<const char*> tipos) {
    for (const char* t : tipos)
        if (tpnf == t) return true;
    return false;
}

}  // namespace

void EscreveNotaNFe(db::Dataset& nfDados, db::Dataset& itensDados, db::Dataset* referenciadas, db::Dataset* titulos,
                    const NotaNFeTexto& nota, std::string& texto) {
    EscritorNFe w(texto);
    Fonte nf(nfDados);
    const std::string& tp = nota.tpnf;

    Registro(w, nf, "A", kA);
    w.Inicia("B");
    for (const char* c : kB) w.Campo(c == kNumero ? nota.numero : nf.Texto(c));
    w.Fim();

    if (referenciadas && Entre(tp, {"A", "DE", "DS"})) {
        Fonte ref(*referenciadas);
        for (referenciadas->First(); !referenciadas->Eof(); referenciadas->Next()) {
            if (!rtl::Trim(ref.Texto("refNFe")).empty()) Registro(w, ref, "B13", {"refNFe"});
            else Registro(w, ref, "B14", kB14);
        }
    }

    Registro(w, nf, "C", kC);
    Registro(w, nf, "C02", kC02);
    Registro(w, nf, "C05", kC05);
    Registro(w, nf, "E", kE);
    const std::string tagE = "E" + nf.Texto("TAG_E02_03");
    Registro(w, nf, tagE.c_str(), kE02);
    Registro(w, nf, "E05", kE05);
    if (tp == "F" && !rtl::Trim(nf.Texto("sequencial_local_entrega")).empty()) Registro(w, nf, "G", kG);

    Fonte item(itensDados);
    for (itensDados.First(); !itensDados.Eof(); itensDados.Next()) Item(w, item);

    Registro(w, nf, "W", {});
    Registro(w, nf, "W02", kW02);
    Registro(w, nf, "X", kX);
    w.Inicia("X03");
    w.Campo(nf.Texto("xNome_TRANS"));
    const std::string ie = nf.Texto("IE_TRANS");
    w.Campo(ie == "ISENTO" ? std::string(" ") : ie);
    for (const char* c : {"xEnder_TRANS", "UF_TRANS", "xMun_TRANS"}) w.Campo(nf.Texto(c));
    w.Fim();
    // The carrier's document carries its own tag ("X04|" + CNPJ or "X05|" + CPF).
    {
        const std::string doc = nf.Texto("CPF_CNPJ_TRANS");
        const size_t barra = doc.find('|');
        const std::string tag = barra == std::string::npos ? std::string("X05") : doc.substr(0, barra);
        w.Inicia(tag == "X04" ? "X04" : "X05");
        w.Campo(barra == std::string::npos ? doc : doc.substr(barra + 1));
        w.Fim();
    }
    Registro(w, nf, "X18", kX18);
    Registro(w, nf, "X26", kX26);
    if (tp == "F") Registro(w, nf, "X33", kX33);
    if (Entre(tp, {"F", "A"})) Registro(w, nf, "Y", {});
    if (titulos && Entre(tp, {"F", "A"})) {
        Fonte tit(*titulos);
        titulos->First();
        if (!titulos->Eof()) Registro(w, tit, "Y02", kY02);
        for (; !titulos->Eof(); titulos->Next()) Registro(w, tit, "Y07", kY07);
    }
    w.Inicia("Z");
    w.Campo(nf.Texto("infAdFisco"));
    w.Campo(nf.Texto("infCpl") + nota.infAdicional);
    w.Fim();
}

}  // namespace korva
