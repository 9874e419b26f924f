// The TX2 text of one MDF-e into the MDFe 3.00 document (see mdfe.h).
// Each block line opens a group of the layout under the last group of its
// parent block; each field lands by the table below at a path relative to
// its block's group. The tree is then written in the order of the layout's
// schemas (mdfeTiposBasico_v3.00.xsd, and the road modal's own schema for
// the rodo group inside infModal), so the table needs no order of its own,
// and the result is checked against both schemas before it is handed back.
#include "platform/fiscal/mdfe.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/fiscal/ordem_esquema.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace fiscal {

namespace {

// ---- the blocks of the TX2 and where their groups go

struct BlocoMDFeTX2 {
    const char* nome;   // the block's name after "incluir"/"salvar", upper case
    const char* pai;    // the block whose last group holds this one's ("" the manifest's infMDFe)
    const char* grupo;  // the new group's path below the parent's (last part new each time; "" none)
};

const BlocoMDFeTX2 kBlocosMDFeTX2[] = {
    {"ENVIMDFE", "", ""},
    {"INFMUNCARREGA", "", "ide/infMunCarrega"},
    {"INFPERCURSO", "", "ide/infPercurso"},
    {"INFMUNDESCARGA", "", "infDoc/infMunDescarga"},
    {"INFCTE", "INFMUNDESCARGA", "infCTe"},
    {"INFCT", "INFMUNDESCARGA", "infCT"},
    {"INFNFE", "INFMUNDESCARGA", "infNFe"},
    {"INFNF", "INFMUNDESCARGA", "infNF"},
    {"LACRES", "", "lacres"},
    {"RODO", "", "infModal/rodo"},
    {"INFCIOT", "RODO", "infANTT/infCIOT"},
    {"CONDUTOR", "RODO", "veicTracao/condutor"},
    {"VEICREBOQUE", "RODO", "veicReboque"},
    {"DISP", "RODO", "infANTT/valePed/disp"},
    {"INFCONTRATANTE", "RODO", "infANTT/infContratante"},
    {"SEG", "", "seg"},
    {"NAVER", "SEG", ""},
    {"INFPAG", "RODO", "infANTT/infPag"},
    {"COMP", "INFPAG", "Comp"},
    {"INFPRAZO", "INFPAG", "infPrazo"},
};

// ---- the fields: block, name (upper case), path below the block's group
// ("@x" an attribute, "+x" a new element each time)

struct CampoMDFeTX2 {
    const char* bloco;
    const char* nome;
    const char* caminho;
};

const CampoMDFeTX2 kCamposMDFeTX2[] = {
    // header: identification, issuer, totals, predominant product, technical responsible
    {"ENVIMDFE", "VERSAO_2", "@versao"}, {"ENVIMDFE", "ID_3", "@Id"},
    {"ENVIMDFE", "CUF_5", "ide/cUF"}, {"ENVIMDFE", "TPAMB_6", "ide/tpAmb"}, {"ENVIMDFE", "TPEMIT_7", "ide/tpEmit"},
    {"ENVIMDFE", "TPTRANSP_20", "ide/tpTransp"}, {"ENVIMDFE", "MOD_8", "ide/mod"}, {"ENVIMDFE", "SERIE_9", "ide/serie"},
    {"ENVIMDFE", "NMDF_10", "ide/nMDF"}, {"ENVIMDFE", "CMDF_11", "ide/cMDF"}, {"ENVIMDFE", "CDV_12", "ide/cDV"},
    {"ENVIMDFE", "MODAL_13", "ide/modal"}, {"ENVIMDFE", "DHEMI_14", "ide/dhEmi"},
    {"ENVIMDFE", "TPEMIS_15", "ide/tpEmis"}, {"ENVIMDFE", "PROCEMI_16", "ide/procEmi"},
    {"ENVIMDFE", "VERPROC_17", "ide/verProc"}, {"ENVIMDFE", "UFINI_18", "ide/UFIni"},
    {"ENVIMDFE", "UFFIM_19", "ide/UFFim"},
    {"ENVIMDFE", "CNPJ_26", "emit/CNPJ"}, {"ENVIMDFE", "IE_27", "emit/IE"}, {"ENVIMDFE", "XNOME_28", "emit/xNome"},
    {"ENVIMDFE", "XFANT_29", "emit/xFant"}, {"ENVIMDFE", "XLGR_31", "emit/enderEmit/xLgr"},
    {"ENVIMDFE", "NRO_32", "emit/enderEmit/nro"}, {"ENVIMDFE", "XCPL_33", "emit/enderEmit/xCpl"},
    {"ENVIMDFE", "XBAIRRO_34", "emit/enderEmit/xBairro"}, {"ENVIMDFE", "CMUN_35", "emit/enderEmit/cMun"},
    {"ENVIMDFE", "XMUN_36", "emit/enderEmit/xMun"}, {"ENVIMDFE", "CEP_37", "emit/enderEmit/CEP"},
    {"ENVIMDFE", "UF_38", "emit/enderEmit/UF"}, {"ENVIMDFE", "FONE_39", "emit/enderEmit/fone"},
    {"ENVIMDFE", "EMAIL_40", "emit/enderEmit/email"}, {"ENVIMDFE", "VERSAOMODAL_42", "infModal/@versaoModal"},
    {"ENVIMDFE", "QCTE_69", "tot/qCTe"}, {"ENVIMDFE", "QCT_70", "tot/qCT"}, {"ENVIMDFE", "QNFE_71", "tot/qNFe"},
    {"ENVIMDFE", "QNF_72", "tot/qNF"}, {"ENVIMDFE", "VCARGA_73", "tot/vCarga"}, {"ENVIMDFE", "CUNID_74", "tot/cUnid"},
    {"ENVIMDFE", "QCARGA_75", "tot/qCarga"}, {"ENVIMDFE", "INFADFISCO_79", "infAdic/infAdFisco"},
    {"ENVIMDFE", "INFCPL_80", "infAdic/infCpl"}, {"ENVIMDFE", "TPCARGA_200", "prodPred/tpCarga"},
    {"ENVIMDFE", "XPROD_201", "prodPred/xProd"}, {"ENVIMDFE", "CEAN_202", "prodPred/cEAN"},
    {"ENVIMDFE", "NCM_203", "prodPred/NCM"}, {"ENVIMDFE", "CEP_204", "prodPred/infLotacao/infLocalCarrega/CEP"},
    {"ENVIMDFE", "CEP_207", "prodPred/infLotacao/infLocalDescarrega/CEP"},
    {"ENVIMDFE", "CNPJ_179", "infRespTec/CNPJ"}, {"ENVIMDFE", "XCONTATO_180", "infRespTec/xContato"},
    {"ENVIMDFE", "EMAIL_181", "infRespTec/email"}, {"ENVIMDFE", "FONE_182", "infRespTec/fone"},
    {"ENVIMDFE", "IDCSRT_183", "infRespTec/idCSRT"}, {"ENVIMDFE", "HASHCSRT_184", "infRespTec/hashCSRT"},
    // loading and unloading places, route, documents, seals
    {"INFMUNCARREGA", "CMUNCARREGA_21", "cMunCarrega"}, {"INFMUNCARREGA", "XMUNCARREGA_22", "xMunCarrega"},
    {"INFPERCURSO", "UFPER_24", "UFPer"},
    {"INFMUNDESCARGA", "CMUNDESCARGA_46", "cMunDescarga"}, {"INFMUNDESCARGA", "XMUNDESCARGA_47", "xMunDescarga"},
    {"INFCTE", "CHCTE_49", "chCTe"},
    {"INFCT", "NCT_52", "nCT"}, {"INFCT", "SERIE_53", "serie"}, {"INFCT", "DEMI_55", "dEmi"},
    {"INFCT", "VCARGA_56", "vCarga"},
    {"INFNFE", "CHNFE_58", "chNFe"}, {"INFNFE", "SEGCODBARRA_59", "SegCodBarra"},
    {"INFNF", "CNPJ_61", "emi/CNPJ"}, {"INFNF", "UF_62", "emi/UF"}, {"INFNF", "NNF_63", "nNF"},
    {"INFNF", "SERIE_64", "serie"}, {"INFNF", "DEMI_65", "dEmi"}, {"INFNF", "VNF_66", "vNF"},
    {"INFNF", "PIN_67", "PIN"},
    {"LACRES", "NLACRE_77", "nLacre"},
    // road modal: traction unit with its owner
    {"RODO", "RNTRC_RODO_2", "infANTT/RNTRC"}, {"RODO", "CINT_RODO_5", "veicTracao/cInt"},
    {"RODO", "PLACA_RODO_6", "veicTracao/placa"}, {"RODO", "TARA_RODO_7", "veicTracao/tara"},
    {"RODO", "CAPKG_RODO_8", "veicTracao/capKG"}, {"RODO", "CAPM3_RODO_9", "veicTracao/capM3"},
    {"RODO", "CPF_RODO_28", "veicTracao/prop/CPF"}, {"RODO", "CNPJ_RODO_29", "veicTracao/prop/CNPJ"},
    {"RODO", "RNTRC_RODO_11", "veicTracao/prop/RNTRC"}, {"RODO", "XNOME_RODO_30", "veicTracao/prop/xNome"},
    {"RODO", "IE_RODO_31", "veicTracao/prop/IE"}, {"RODO", "UF_RODO_32", "veicTracao/prop/UF"},
    {"RODO", "TPPROP_33", "veicTracao/prop/tpProp"}, {"RODO", "TPROD_RODO_34", "veicTracao/tpRod"},
    {"RODO", "TPCAR_RODO_35", "veicTracao/tpCar"}, {"RODO", "UF_RODO_36", "veicTracao/UF"},
    {"RODO", "CATEGCOMBVEIC_RODO_213", "infANTT/valePed/categCombVeic"},
    {"INFCIOT", "CIOT_RODO_3", "CIOT"}, {"INFCIOT", "CNPJ_RODO_161", "CNPJ"},
    {"CONDUTOR", "XNOME_RODO_13", "xNome"}, {"CONDUTOR", "CPF_RODO_14", "CPF"},
    // trailers, each with its owner
    {"VEICREBOQUE", "CINT_RODO_16", "cInt"}, {"VEICREBOQUE", "PLACA_RODO_17", "placa"},
    {"VEICREBOQUE", "TARA_RODO_18", "tara"}, {"VEICREBOQUE", "CAPKG_RODO_19", "capKG"},
    {"VEICREBOQUE", "CAPM3_RODO_20", "capM3"}, {"VEICREBOQUE", "CPF_RODO_37", "prop/CPF"},
    {"VEICREBOQUE", "CNPJ_RODO_38", "prop/CNPJ"}, {"VEICREBOQUE", "RNTRC_RODO_22", "prop/RNTRC"},
    {"VEICREBOQUE", "XNOME_RODO_39", "prop/xNome"}, {"VEICREBOQUE", "IE_RODO_40", "prop/IE"},
    {"VEICREBOQUE", "UF_RODO_41", "prop/UF"}, {"VEICREBOQUE", "TPPROP_42", "prop/tpProp"},
    {"VEICREBOQUE", "TPCAR_RODO_43", "tpCar"}, {"VEICREBOQUE", "UF_RODO_44", "UF"},
    // toll vouchers, contracting parties
    {"DISP", "CNPJFORN_RODO_25", "CNPJForn"}, {"DISP", "CNPJPG_RODO_26", "CNPJPg"},
    {"DISP", "NCOMPRA_RODO_27", "nCompra"}, {"DISP", "VVALEPED_RODO_71", "vValePed"},
    {"DISP", "TPVALEPED_RODO_212", "tpValePed"},
    {"INFCONTRATANTE", "CPF_RODO_172", "CPF"}, {"INFCONTRATANTE", "CNPJ_RODO_173", "CNPJ"},
    {"INFCONTRATANTE", "XNOME_210", "xNome"}, {"INFCONTRATANTE", "IDESTRANGEIRO_211", "idEstrangeiro"},
    {"INFCONTRATANTE", "NROCONTRATO_219", "infContrato/NroContrato"},
    {"INFCONTRATANTE", "VCONTRATOGLOBAL_220", "infContrato/vContratoGlobal"},
    // insurance and its endorsements
    {"SEG", "RESPSEG_153", "infResp/respSeg"}, {"SEG", "CNPJ_154", "infResp/CNPJ"},
    {"SEG", "XSEG_156", "infSeg/xSeg"}, {"SEG", "CNPJ_157", "infSeg/CNPJ"}, {"SEG", "NAPOL_158", "nApol"},
    {"NAVER", "NAVER_159", "+nAver"},
    // freight payment, its components and instalments
    {"INFPAG", "XNOME_185", "xNome"}, {"INFPAG", "CPF_186", "CPF"}, {"INFPAG", "CNPJ_187", "CNPJ"},
    {"INFPAG", "IDESTRANGEIRO_188", "idEstrangeiro"}, {"INFPAG", "VCONTRATO_189", "vContrato"},
    {"INFPAG", "INDALTODESEMP_214", "indAltoDesemp"}, {"INFPAG", "INDPAG_190", "indPag"},
    {"INFPAG", "PIX_215", "infBanc/PIX"}, {"INFPAG", "CODBANCO_191", "infBanc/codBanco"},
    {"INFPAG", "CODAGENCIA_192", "infBanc/codAgencia"}, {"INFPAG", "CNPJIPEF_193", "infBanc/CNPJIPEF"},
    {"INFPAG", "VADIANT_216", "vAdiant"}, {"INFPAG", "INDANTECIPAADIANT_217", "indAntecipaAdiant"},
    {"INFPAG", "TPANTECIP_218", "tpAntecip"},
    {"COMP", "TPCOMP_194", "tpComp"}, {"COMP", "VCOMP_195", "vComp"}, {"COMP", "XCOMP_196", "xComp"},
    {"INFPRAZO", "NPARCELA_197", "nParcela"}, {"INFPRAZO", "DVENC_198", "dVenc"},
    {"INFPRAZO", "VPARCELA_199", "vParcela"},
};

// Lines for the component, not for the XML.
const char* const kDiretivasMDFeTX2[] = {"FORMATO", "IDLOTE", "VERSAO"};

const BlocoMDFeTX2* ProcuraBlocoMDFe(const std::string& nome) {
    for (const BlocoMDFeTX2& b : kBlocosMDFeTX2)
        if (nome == b.nome) return &b;
    return nullptr;
}

const char* ProcuraCampoMDFe(const std::string& bloco, const std::string& nome) {
    for (const CampoMDFeTX2& c : kCamposMDFeTX2)
        if (bloco == c.bloco && nome == c.nome) return c.caminho;
    return nullptr;
}

// ---- the tree the fields are put into

std::vector<std::string> PartesCaminhoMDFe(const std::string& caminho) {
    std::vector<std::string> r;
    size_t inicio = 0;
    while (inicio < caminho.size()) {
        size_t barra = caminho.find('/', inicio);
        if (barra == std::string::npos) barra = caminho.size();
        r.push_back(caminho.substr(inicio, barra - inicio));
        inicio = barra + 1;
    }
    return r;
}

// ---- reading the TX2

class LeitorMDFeTX2 {
public:
    NoTX2 infMDFe;
    // element local name (and "name=value") -> the field names that wrote one
    std::map<std::string, std::string> campos;
    bool cabecalho = false;

    LeitorMDFeTX2() { infMDFe.nome = "infMDFe"; }

    void Linha(const std::string& bruta, int numero) {
        const std::string linha = rtl::Trim(bruta);
        if (linha.empty()) return;
        numero_ = numero;
        const std::string maiuscula = rtl::UpperCase(linha);
        const auto igual = linha.find('=');
        if (igual == std::string::npos) {
            if (rtl::StartsText("INCLUIR", maiuscula)) return Abre(maiuscula.substr(7));
            if (rtl::StartsText("SALVAR", maiuscula)) return Fecha(maiuscula.substr(6));
            Falha("linha sem \"=\": " + linha);
        }
        Campo(rtl::Trim(linha.substr(0, igual)), linha.substr(igual + 1));
    }

    void Fim() {
        if (!pilha_.empty()) Falha("o bloco " + pilha_.back() + " não foi fechado");
        if (!cabecalho) Falha("o manifesto não tem o bloco \"incluirenviMDFe\"");
    }

    [[noreturn]] void Falha(const std::string& motivo) const {
        throw EFiscalError("TX2 do MDF-e inválido na linha " + std::to_string(numero_) + ": " + motivo);
    }

private:
    void Abre(const std::string& nome) {
        const BlocoMDFeTX2* b = ProcuraBlocoMDFe(nome);
        if (!b) Falha("bloco desconhecido \"" + nome + "\"");
        const bool cab = nome == "ENVIMDFE";
        if (cab && (cabecalho || !pilha_.empty())) Falha("\"incluirenviMDFe\" fora de lugar");
        if (!cab && !cabecalho) Falha("bloco " + nome + " antes do cabeçalho");
        NoTX2* no = &infMDFe;
        if (*b->pai) {
            auto i = ultimo_.find(b->pai);
            if (i == ultimo_.end()) Falha("bloco " + nome + " sem o bloco " + b->pai + " que o contém");
            no = i->second;
        }
        const std::vector<std::string> partes = PartesCaminhoMDFe(b->grupo);
        for (size_t k = 0; k < partes.size(); ++k) {
            NoTX2* f = k + 1 < partes.size() ? no->Filho(partes[k]) : nullptr;
            no = f ? f : no->Novo(partes[k]);
        }
        ultimo_[nome] = no;
        pilha_.push_back(nome);
        if (cab) cabecalho = true;
    }
    void Fecha(const std::string& nome) {
        if (pilha_.empty() || pilha_.back() != nome) Falha("fechamento do bloco " + nome + " fora de lugar");
        pilha_.pop_back();
    }
    void Campo(const std::string& nome, const std::string& valor) {
        const std::string chave = rtl::UpperCase(nome);
        for (const char* d : kDiretivasMDFeTX2)
            if (chave == d) return;
        if (pilha_.empty()) Falha("campo " + nome + " fora de um bloco");
        const std::string& bloco = pilha_.back();
        const char* caminho = ProcuraCampoMDFe(bloco, chave);
        if (!caminho) Falha("campo desconhecido " + nome + " no bloco " + bloco);
        NoTX2* no = ultimo_[bloco];
        const std::vector<std::string> partes = PartesCaminhoMDFe(caminho);
        for (size_t k = 0; k + 1 < partes.size(); ++k) {
            NoTX2* f = no->Filho(partes[k]);
            no = f ? f : no->Novo(partes[k]);
        }
        std::string folha = partes.back();
        if (folha[0] == '@') {
            no->atributos.emplace_back(folha.substr(1), valor);
            return;
        }
        NoTX2* f = nullptr;
        if (folha[0] == '+') {
            folha = folha.substr(1);
        } else {
            f = no->Filho(folha);
            if (f && !f->texto.empty()) Falha("campo " + nome + " repetido");
        }
        if (!f) f = no->Novo(folha);
        f->texto = valor;
        for (const std::string& chaveCampo : {folha, folha + "=" + valor}) {
            std::string& quem = campos[chaveCampo];
            if (quem.find(nome) == std::string::npos) quem += (quem.empty() ? "" : ", ") + nome;
        }
    }

    std::vector<std::string> pilha_;
    std::map<std::string, NoTX2*> ultimo_;
    int numero_ = 0;
};

}  // namespace

std::vector<xml::SchemaError> ErrosEsquemaMDFe(const TspdMDFe& mdfe, const xml::Document& doc) {
    std::vector<xml::SchemaError> erros;
    for (const xml::SchemaError& e : ErrosEsquema(mdfe, doc, "mdfe_v3.00.xsd"))
        if (!SoFaltaAssinatura(e)) erros.push_back(e);
    const xml::Node rodo = doc.SelectFirst("//m:infModal/m:rodo", {{"m", kMDFeNamespace}});
    if (rodo) {
        // The modal on its own, with the namespace its ancestor declared.
        std::string texto = rodo.ToString();
        if (!rtl::StartsText("<rodo xmlns=", texto)) texto.insert(5, std::string(" xmlns=\"") + kMDFeNamespace + "\"");
        xml::Document so = xml::Document::Parse(texto);
        for (const xml::SchemaError& e : ErrosEsquema(mdfe, so, "mdfeModalRodoviario_v3.00.xsd")) erros.push_back(e);
    }
    return erros;
}

std::string ConverterTx2ParaXml(const TspdMDFe& mdfe, const std::string& aTx2) {
    LeitorMDFeTX2 leitor;
    int numero = 0;
    size_t inicio = 0;
    while (inicio <= aTx2.size()) {
        size_t fim = aTx2.find('\n', inicio);
        if (fim == std::string::npos) fim = aTx2.size();
        std::string linha = aTx2.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        leitor.Linha(linha, ++numero);
        inicio = fim + 1;
    }
    leitor.Fim();

    const std::filesystem::path arquivo = LocalizaEsquema(mdfe, "mdfe_v3.00.xsd");
    const auto ordem = LeOrdemEsquema(
        arquivo.parent_path(), {"mdfeTiposBasico_v3.00.xsd", "tiposGeralMDFe_v3.00.xsd", "mdfeModalRodoviario_v3.00.xsd"});
    xml::Document doc = xml::Document::Create("MDFe", kMDFeNamespace);
    xml::Node tipoInf;
    for (xml::Node d : ordem->Filhos(ordem->Tipo("TMDFe")))
        if (NomeDeclaracao(d) == "infMDFe") tipoInf = ordem->TipoDe(d);
    EscreveNaOrdem(*ordem, tipoInf, leitor.infMDFe, doc.Root().AddChild("infMDFe"));
    // Written and read again, so that the check sees the document as sent.
    const std::string texto = doc.ToString(xml::Encoding::Utf8, false, true);
    const xml::Document lido = xml::Document::Parse(texto);
    const std::vector<xml::SchemaError> erros = ErrosEsquemaMDFe(mdfe, lido);
    if (!erros.empty()) {
        std::string cabecalho = "TX2 do MDF-e recusado pelo esquema";
        const std::string id = lido.Root().Child("infMDFe").Attribute("Id");
        if (!id.empty()) cabecalho += ", " + id;
        RecusaEsquema(mdfe, cabecalho + ":", erros, &leitor.campos);
    }
    return texto;
}

}  // namespace fiscal
