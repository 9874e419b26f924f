// The TX2 batch of NF-e into the enviNFe document (see conversor_tx2.h).
// The fields land in a tree by the table of the published layout's ids
// below; the tree is then written in the order of the layout's schema
// (leiauteNFe_v4.00.xsd and the basic types beside it, read once), so the
// table needs no order of its own; the result is checked against the
// batch's schema before it is handed back.
#include "platform/fiscal/conversor_tx2.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/fiscal/ordem_esquema.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/strings.h"
#include "platform/xml/xml.h"

namespace fiscal {

namespace {

// ---- the published layout: field id -> element, per level

struct DestinoCampoTabelaTX2 {
    const char* id;
    const char* caminho;
};

// Fields of the note, relative to infNFe.
const DestinoCampoTabelaTX2 kCamposNotaTX2[] = {
    {"A02", "@versao"}, {"A03", "@Id"},
    // B: identification
    {"B02", "ide/cUF"}, {"B03", "ide/cNF"}, {"B04", "ide/natOp"}, {"B06", "ide/mod"}, {"B07", "ide/serie"},
    {"B08", "ide/nNF"}, {"B09", "ide/dhEmi"}, {"B10", "ide/dhSaiEnt"}, {"B11", "ide/tpNF"}, {"B11A", "ide/idDest"},
    {"B12", "ide/cMunFG"}, {"B12A", "ide/cMunFGIBS"}, {"B21", "ide/tpImp"}, {"B22", "ide/tpEmis"}, {"B23", "ide/cDV"},
    {"B24", "ide/tpAmb"}, {"B25", "ide/finNFe"}, {"B25_1", "ide/tpNFDebito"}, {"B25_2", "ide/tpNFCredito"},
    {"B25A", "ide/indFinal"}, {"B25B", "ide/indPres"}, {"B25C", "ide/indIntermed"}, {"B26", "ide/procEmi"},
    {"B27", "ide/verProc"}, {"B28", "ide/dhCont"}, {"B29", "ide/xJust"},
    {"B32", "ide/gCompraGov/tpEnteGov"}, {"B33", "ide/gCompraGov/pRedutor"}, {"B34", "ide/gCompraGov/tpOperGov"},
    // BA: referenced documents, one NFref per part
    {"BA02", "ide/+NFref/refNFe"}, {"BA04", "ide/+NFref/refNF/cUF"}, {"BA05", "ide/+NFref/refNF/AAMM"},
    {"BA06", "ide/+NFref/refNF/CNPJ"}, {"BA07", "ide/+NFref/refNF/mod"}, {"BA08", "ide/+NFref/refNF/serie"},
    {"BA09", "ide/+NFref/refNF/nNF"}, {"BA11", "ide/+NFref/refNFP/cUF"}, {"BA12", "ide/+NFref/refNFP/AAMM"},
    {"BA13", "ide/+NFref/refNFP/CNPJ"}, {"BA14", "ide/+NFref/refNFP/CPF"}, {"BA15", "ide/+NFref/refNFP/IE"},
    {"BA16", "ide/+NFref/refNFP/mod"}, {"BA17", "ide/+NFref/refNFP/serie"}, {"BA18", "ide/+NFref/refNFP/nNF"},
    {"BA19", "ide/+NFref/refCTe"}, {"BA21", "ide/+NFref/refECF/mod"}, {"BA22", "ide/+NFref/refECF/nECF"},
    {"BA23", "ide/+NFref/refECF/nCOO"},
    // C: issuer
    {"C02", "emit/CNPJ"}, {"C02A", "emit/CPF"}, {"C03", "emit/xNome"}, {"C04", "emit/xFant"},
    {"C06", "emit/enderEmit/xLgr"}, {"C07", "emit/enderEmit/nro"}, {"C08", "emit/enderEmit/xCpl"},
    {"C09", "emit/enderEmit/xBairro"}, {"C10", "emit/enderEmit/cMun"}, {"C11", "emit/enderEmit/xMun"},
    {"C12", "emit/enderEmit/UF"}, {"C13", "emit/enderEmit/CEP"}, {"C14", "emit/enderEmit/cPais"},
    {"C15", "emit/enderEmit/xPais"}, {"C16", "emit/enderEmit/fone"}, {"C17", "emit/IE"}, {"C18", "emit/IEST"},
    {"C19", "emit/IM"}, {"C20", "emit/CNAE"}, {"C21", "emit/CRT"},
    // E: recipient
    {"E02", "dest/CNPJ"}, {"E03", "dest/CPF"}, {"E03A", "dest/idEstrangeiro"}, {"E04", "dest/xNome"},
    {"E06", "dest/enderDest/xLgr"}, {"E07", "dest/enderDest/nro"}, {"E08", "dest/enderDest/xCpl"},
    {"E09", "dest/enderDest/xBairro"}, {"E10", "dest/enderDest/cMun"}, {"E11", "dest/enderDest/xMun"},
    {"E12", "dest/enderDest/UF"}, {"E13", "dest/enderDest/CEP"}, {"E14", "dest/enderDest/cPais"},
    {"E15", "dest/enderDest/xPais"}, {"E16", "dest/enderDest/fone"}, {"E16A", "dest/indIEDest"}, {"E17", "dest/IE"},
    {"E18", "dest/ISUF"}, {"E18A", "dest/IM"}, {"E19", "dest/email"},
    // G: delivery place
    {"G02", "entrega/CNPJ"}, {"G02A", "entrega/CPF"}, {"G02B", "entrega/xNome"}, {"G03", "entrega/xLgr"},
    {"G04", "entrega/nro"}, {"G05", "entrega/xCpl"}, {"G06", "entrega/xBairro"}, {"G07", "entrega/cMun"},
    {"G08", "entrega/xMun"}, {"G09", "entrega/UF"}, {"G10", "entrega/CEP"}, {"G11", "entrega/cPais"},
    {"G12", "entrega/xPais"}, {"G13", "entrega/fone"}, {"G14", "entrega/email"}, {"G15", "entrega/IE"},
    // GA: authorised readers
    {"GA02", "+autXML/CNPJ"}, {"GA03", "+autXML/CPF"},
    // W: totals
    {"W03", "total/ICMSTot/vBC"}, {"W04", "total/ICMSTot/vICMS"}, {"W04A", "total/ICMSTot/vICMSDeson"},
    {"W04C", "total/ICMSTot/vFCPUFDest"}, {"W04E", "total/ICMSTot/vICMSUFDest"},
    {"W04G", "total/ICMSTot/vICMSUFRemet"}, {"W04H", "total/ICMSTot/vFCP"}, {"W05", "total/ICMSTot/vBCST"},
    {"W06", "total/ICMSTot/vST"}, {"W06A", "total/ICMSTot/vFCPST"}, {"W06B", "total/ICMSTot/vFCPSTRet"},
    {"W06B1", "total/ICMSTot/qBCMono"}, {"W06C", "total/ICMSTot/vICMSMono"},
    {"W06C1", "total/ICMSTot/qBCMonoReten"}, {"W06D", "total/ICMSTot/vICMSMonoReten"},
    {"W06D1", "total/ICMSTot/qBCMonoRet"}, {"W06E", "total/ICMSTot/vICMSMonoRet"}, {"W07", "total/ICMSTot/vProd"},
    {"W08", "total/ICMSTot/vFrete"}, {"W09", "total/ICMSTot/vSeg"}, {"W10", "total/ICMSTot/vDesc"},
    {"W11", "total/ICMSTot/vII"}, {"W12", "total/ICMSTot/vIPI"}, {"W12A", "total/ICMSTot/vIPIDevol"},
    {"W13", "total/ICMSTot/vPIS"}, {"W14", "total/ICMSTot/vCOFINS"}, {"W15", "total/ICMSTot/vOutro"},
    {"W16", "total/ICMSTot/vNF"}, {"W16A", "total/ICMSTot/vTotTrib"},
    {"W35", "total/IBSCBSTot/vBCIBSCBS"}, {"W38", "total/IBSCBSTot/gIBS/gIBSUF/vDif"},
    {"W39", "total/IBSCBSTot/gIBS/gIBSUF/vDevTrib"}, {"W41", "total/IBSCBSTot/gIBS/gIBSUF/vIBSUF"},
    {"W43", "total/IBSCBSTot/gIBS/gIBSMun/vDif"}, {"W44", "total/IBSCBSTot/gIBS/gIBSMun/vDevTrib"},
    {"W46", "total/IBSCBSTot/gIBS/gIBSMun/vIBSMun"}, {"W47", "total/IBSCBSTot/gIBS/vIBS"},
    {"W48", "total/IBSCBSTot/gIBS/vCredPres"}, {"W49", "total/IBSCBSTot/gIBS/vCredPresCondSus"},
    {"W53", "total/IBSCBSTot/gCBS/vDif"}, {"W54", "total/IBSCBSTot/gCBS/vDevTrib"},
    {"W56", "total/IBSCBSTot/gCBS/vCBS"}, {"W56A", "total/IBSCBSTot/gCBS/vCredPres"},
    {"W56B", "total/IBSCBSTot/gCBS/vCredPresCondSus"}, {"W60", "total/vNFTot"},
    // X: transport
    {"X02", "transp/modFrete"}, {"X04", "transp/transporta/CNPJ"}, {"X05", "transp/transporta/CPF"},
    {"X06", "transp/transporta/xNome"}, {"X07", "transp/transporta/IE"}, {"X08", "transp/transporta/xEnder"},
    {"X09", "transp/transporta/xMun"}, {"X10", "transp/transporta/UF"}, {"X12", "transp/retTransp/vServ"},
    {"X13", "transp/retTransp/vBCRet"}, {"X14", "transp/retTransp/pICMSRet"}, {"X15", "transp/retTransp/vICMSRet"},
    {"X16", "transp/retTransp/CFOP"}, {"X17", "transp/retTransp/cMunFG"}, {"X19", "transp/veicTransp/placa"},
    {"X20", "transp/veicTransp/UF"}, {"X21", "transp/veicTransp/RNTC"}, {"X23", "transp/reboque/placa"},
    {"X24", "transp/reboque/UF"}, {"X27", "transp/vol/qVol"}, {"X28", "transp/vol/esp"},
    {"X29", "transp/vol/marca"}, {"X30", "transp/vol/nVol"}, {"X31", "transp/vol/pesoL"},
    {"X32", "transp/vol/pesoB"}, {"X34", "transp/vol/lacres/nLacre"},
    // Y: billing (each COBRANCA block the invoice or one duplicate)
    {"Y03", "cobr/fat/nFat"}, {"Y04", "cobr/fat/vOrig"}, {"Y05", "cobr/fat/vDesc"}, {"Y06", "cobr/fat/vLiq"},
    {"Y08", "cobr/+dup/nDup"}, {"Y09", "cobr/+dup/dVenc"}, {"Y10", "cobr/+dup/vDup"},
    // YA, YB: payments and the intermediary
    {"YA01B", "pag/+detPag/indPag"}, {"YA02", "pag/+detPag/tPag"}, {"YA02A", "pag/+detPag/xPag"},
    {"YA03", "pag/+detPag/vPag"}, {"YA03A", "pag/+detPag/dPag"}, {"YA03C", "pag/+detPag/CNPJPag"},
    {"YA03D", "pag/+detPag/UFPag"}, {"YA04A", "pag/+detPag/card/tpIntegra"}, {"YA05", "pag/+detPag/card/CNPJ"},
    {"YA06", "pag/+detPag/card/tBand"}, {"YA07", "pag/+detPag/card/cAut"},
    {"YA07A", "pag/+detPag/card/CNPJReceb"}, {"YA07B", "pag/+detPag/card/idTermPag"}, {"YA09", "pag/vTroco"},
    {"YB02", "infIntermed/CNPJ"}, {"YB03", "infIntermed/idCadIntTran"},
    // Z: additional information
    {"Z02", "infAdic/infAdFisco"}, {"Z03", "infAdic/infCpl"}, {"Z05", "infAdic/+obsCont/@xCampo"},
    {"Z06", "infAdic/+obsCont/xTexto"},
    // ZA, ZB: export and purchase
    {"ZA02", "exporta/UFSaidaPais"}, {"ZA03", "exporta/xLocExporta"}, {"ZA04", "exporta/xLocDespacho"},
    {"ZB02", "compra/xNEmp"}, {"ZB03", "compra/xPed"}, {"ZB04", "compra/xCont"},
    // ZD: technical responsible
    {"ZD02", "infRespTec/CNPJ"}, {"ZD04", "infRespTec/xContato"}, {"ZD05", "infRespTec/email"},
    {"ZD06", "infRespTec/fone"}, {"ZD08", "infRespTec/idCSRT"}, {"ZD09", "infRespTec/hashCSRT"},
    // ZF: animal transit guide
    {"ZF05", "agropecuario/guiaTransito/tpGuia"}, {"ZF06", "agropecuario/guiaTransito/UFGuia"},
    {"ZF07", "agropecuario/guiaTransito/serieGuia"}, {"ZF08", "agropecuario/guiaTransito/nGuia"},
};

// Fields of an item, relative to det.
const DestinoCampoTabelaTX2 kCamposItemTX2[] = {
    {"H02", "@nItem"},
    // I: product
    {"I02", "prod/cProd"}, {"I03", "prod/cEAN"}, {"I03A", "prod/cBarra"}, {"I04", "prod/xProd"},
    {"I05", "prod/NCM"}, {"I05A", "prod/NVE"}, {"I05C", "prod/CEST"}, {"I05D", "prod/indEscala"},
    {"I05E", "prod/CNPJFab"}, {"I05F", "prod/cBenef"}, {"I05H", "prod/+gCred/cCredPresumido"},
    {"I05I", "prod/+gCred/pCredPresumido"}, {"I05J", "prod/+gCred/vCredPresumido"}, {"I06", "prod/EXTIPI"},
    {"I08", "prod/CFOP"}, {"I09", "prod/uCom"}, {"I10", "prod/qCom"}, {"I10A", "prod/vUnCom"},
    {"I11", "prod/vProd"}, {"I12", "prod/cEANTrib"}, {"I12A", "prod/cBarraTrib"}, {"I13", "prod/uTrib"},
    {"I14", "prod/qTrib"}, {"I14A", "prod/vUnTrib"}, {"I15", "prod/vFrete"}, {"I16", "prod/vSeg"},
    {"I17", "prod/vDesc"}, {"I17A", "prod/vOutro"}, {"I17B", "prod/indTot"},
    // import declaration (DI part) and its additions (ADI parts)
    {"I19", "prod/+DI/nDI"}, {"I20", "prod/+DI/dDI"}, {"I21", "prod/+DI/xLocDesemb"},
    {"I22", "prod/+DI/UFDesemb"}, {"I23", "prod/+DI/dDesemb"}, {"I23A", "prod/+DI/tpViaTransp"},
    {"I23B", "prod/+DI/vAFRMM"}, {"I23C", "prod/+DI/tpIntermedio"}, {"I23D", "prod/+DI/CNPJ"},
    {"I23E", "prod/+DI/UFTerceiro"}, {"I24", "prod/+DI/cExportador"}, {"I26", "prod/+DI/+adi/nAdicao"},
    {"I27", "prod/+DI/+adi/nSeqAdic"}, {"I28", "prod/+DI/+adi/cFabricante"}, {"I29", "prod/+DI/+adi/vDescDI"},
    {"I29A", "prod/+DI/+adi/nDraw"},
    // export (detExport part, with its indirect export)
    {"I51", "prod/+detExport/nDraw"}, {"I53", "prod/+detExport/exportInd/nRE"},
    {"I54", "prod/+detExport/exportInd/chNFe"}, {"I55", "prod/+detExport/exportInd/qExport"},
    {"I60", "prod/xPed"}, {"I61", "prod/nItemPed"}, {"I70", "prod/nFCI"},
    // traceability (I80 part)
    {"I81", "prod/+rastro/nLote"}, {"I82", "prod/+rastro/qLote"}, {"I83", "prod/+rastro/dFab"},
    {"I84", "prod/+rastro/dVal"}, {"I85", "prod/+rastro/cAgreg"},
    // LA, LB: fuel
    {"LA02", "prod/comb/cProdANP"}, {"LA03", "prod/comb/descANP"}, {"LA03A", "prod/comb/pGLP"},
    {"LA03B", "prod/comb/pGNn"}, {"LA03C", "prod/comb/pGNi"}, {"LA03D", "prod/comb/vPart"},
    {"LA04", "prod/comb/CODIF"}, {"LA06", "prod/comb/UFCons"}, {"LA17", "prod/comb/pBio"},
    {"LA19", "prod/comb/+origComb/indImport"}, {"LA20", "prod/comb/+origComb/cUFOrig"},
    {"LA21", "prod/comb/+origComb/pOrig"}, {"LB01", "prod/nRECOPI"},
    // M, N: taxes, ICMS in the group of its tax situation
    {"M02", "imposto/vTotTrib"}, {"N11", "imposto/ICMS/{ICMS}/orig"}, {"N12", "imposto/ICMS/{ICMS}/CST"},
    {"N12A", "imposto/ICMS/{ICMS}/CSOSN"}, {"N13", "imposto/ICMS/{ICMS}/modBC"},
    {"N14", "imposto/ICMS/{ICMS}/pRedBC"}, {"N14A", "imposto/ICMS/{ICMS}/cBenefRBC"},
    {"N15", "imposto/ICMS/{ICMS}/vBC"}, {"N16", "imposto/ICMS/{ICMS}/pICMS"},
    {"N16A", "imposto/ICMS/{ICMS}/vICMSOp"}, {"N16B", "imposto/ICMS/{ICMS}/pDif"},
    {"N16C", "imposto/ICMS/{ICMS}/vICMSDif"}, {"N17", "imposto/ICMS/{ICMS}/vICMS"},
    {"N17A", "imposto/ICMS/{ICMS}/vBCFCP"}, {"N17B", "imposto/ICMS/{ICMS}/pFCP"},
    {"N17C", "imposto/ICMS/{ICMS}/vFCP"}, {"N18", "imposto/ICMS/{ICMS}/modBCST"},
    {"N19", "imposto/ICMS/{ICMS}/pMVAST"}, {"N20", "imposto/ICMS/{ICMS}/pRedBCST"},
    {"N21", "imposto/ICMS/{ICMS}/vBCST"}, {"N22", "imposto/ICMS/{ICMS}/pICMSST"},
    {"N23", "imposto/ICMS/{ICMS}/vICMSST"}, {"N23A", "imposto/ICMS/{ICMS}/vBCFCPST"},
    {"N23B", "imposto/ICMS/{ICMS}/pFCPST"}, {"N23D", "imposto/ICMS/{ICMS}/vFCPST"},
    {"N26", "imposto/ICMS/{ICMS}/vBCSTRet"}, {"N26A", "imposto/ICMS/{ICMS}/pST"},
    {"N26B", "imposto/ICMS/{ICMS}/vICMSSubstituto"}, {"N27", "imposto/ICMS/{ICMS}/vICMSSTRet"},
    {"N27A", "imposto/ICMS/{ICMS}/vBCFCPSTRet"}, {"N27B", "imposto/ICMS/{ICMS}/pFCPSTRet"},
    {"N27D", "imposto/ICMS/{ICMS}/vFCPSTRet"}, {"N28", "imposto/ICMS/{ICMS}/motDesICMS"},
    {"N28A", "imposto/ICMS/{ICMS}/vICMSDeson"}, {"N28B", "imposto/ICMS/{ICMS}/indDeduzDeson"},
    {"N29", "imposto/ICMS/{ICMS}/pCredSN"}, {"N30", "imposto/ICMS/{ICMS}/vCredICMSSN"},
    {"N31", "imposto/ICMS/{ICMS}/vBCSTDest"}, {"N32", "imposto/ICMS/{ICMS}/vICMSSTDest"},
    {"N37A", "imposto/ICMS/{ICMS}/qBCMono"}, {"N38", "imposto/ICMS/{ICMS}/adRemICMS"},
    {"N39", "imposto/ICMS/{ICMS}/vICMSMono"}, {"N39A", "imposto/ICMS/{ICMS}/qBCMonoReten"},
    {"N40", "imposto/ICMS/{ICMS}/adRemICMSReten"}, {"N41", "imposto/ICMS/{ICMS}/vICMSMonoReten"},
    {"N41A", "imposto/ICMS/{ICMS}/vICMSMonoOp"}, {"N42", "imposto/ICMS/{ICMS}/pDif"},
    {"N43", "imposto/ICMS/{ICMS}/vICMSMonoDif"}, {"N43A", "imposto/ICMS/{ICMS}/qBCMonoRet"},
    {"N44", "imposto/ICMS/{ICMS}/adRemICMSRet"}, {"N45", "imposto/ICMS/{ICMS}/vICMSMonoRet"},
    {"N47", "imposto/ICMS/{ICMS}/pRedAdRem"}, {"N48", "imposto/ICMS/{ICMS}/motRedAdRem"},
    // NA: ICMS of the destination state
    {"NA03", "imposto/ICMSUFDest/vBCUFDest"}, {"NA04", "imposto/ICMSUFDest/vBCFCPUFDest"},
    {"NA05", "imposto/ICMSUFDest/pFCPUFDest"}, {"NA07", "imposto/ICMSUFDest/pICMSUFDest"},
    {"NA09", "imposto/ICMSUFDest/pICMSInter"}, {"NA11", "imposto/ICMSUFDest/pICMSInterPart"},
    {"NA13", "imposto/ICMSUFDest/vFCPUFDest"}, {"NA15", "imposto/ICMSUFDest/vICMSUFDest"},
    {"NA17", "imposto/ICMSUFDest/vICMSUFRemet"},
    // O, P, Q, S: IPI, import tax, PIS, COFINS
    {"O02", "imposto/IPI/CNPJProd"}, {"O04", "imposto/IPI/cSelo"}, {"O05", "imposto/IPI/qSelo"},
    {"O06", "imposto/IPI/cEnq"}, {"O09", "imposto/IPI/{IPI}/CST"}, {"O10", "imposto/IPI/{IPI}/vBC"},
    {"O11", "imposto/IPI/{IPI}/qUnid"}, {"O12", "imposto/IPI/{IPI}/vUnid"}, {"O13", "imposto/IPI/{IPI}/pIPI"},
    {"O14", "imposto/IPI/{IPI}/vIPI"}, {"P02", "imposto/II/vBC"}, {"P03", "imposto/II/vDespAdu"},
    {"P04", "imposto/II/vII"}, {"P05", "imposto/II/vIOF"}, {"Q06", "imposto/PIS/{PIS}/CST"},
    {"Q07", "imposto/PIS/{PIS}/vBC"}, {"Q08", "imposto/PIS/{PIS}/pPIS"}, {"Q09", "imposto/PIS/{PIS}/vPIS"},
    {"Q10", "imposto/PIS/{PIS}/qBCProd"}, {"Q11", "imposto/PIS/{PIS}/vAliqProd"},
    {"S06", "imposto/COFINS/{COFINS}/CST"}, {"S07", "imposto/COFINS/{COFINS}/vBC"},
    {"S08", "imposto/COFINS/{COFINS}/pCOFINS"}, {"S09", "imposto/COFINS/{COFINS}/qBCProd"},
    {"S10", "imposto/COFINS/{COFINS}/vAliqProd"}, {"S11", "imposto/COFINS/{COFINS}/vCOFINS"},
    // UB: selective tax and IBS/CBS
    {"UB02", "imposto/IS/CSTIS"}, {"UB03", "imposto/IS/cClassTribIS"}, {"UB05", "imposto/IS/vBCIS"},
    {"UB06", "imposto/IS/pIS"}, {"UB07", "imposto/IS/pISEspec"}, {"UB09", "imposto/IS/uTrib"},
    {"UB10", "imposto/IS/qTrib"}, {"UB11", "imposto/IS/vIS"}, {"UB13", "imposto/IBSCBS/CST"},
    {"UB14", "imposto/IBSCBS/cClassTrib"}, {"UB16", "imposto/IBSCBS/gIBSCBS/vBC"},
    {"UB18", "imposto/IBSCBS/gIBSCBS/gIBSUF/pIBSUF"}, {"UB22", "imposto/IBSCBS/gIBSCBS/gIBSUF/gDif/pDif"},
    {"UB23", "imposto/IBSCBS/gIBSCBS/gIBSUF/gDif/vDif"},
    {"UB25", "imposto/IBSCBS/gIBSCBS/gIBSUF/gDevTrib/vDevTrib"},
    {"UB27", "imposto/IBSCBS/gIBSCBS/gIBSUF/gRed/pRedAliq"},
    {"UB28", "imposto/IBSCBS/gIBSCBS/gIBSUF/gRed/pAliqEfet"}, {"UB35", "imposto/IBSCBS/gIBSCBS/gIBSUF/vIBSUF"},
    {"UB37", "imposto/IBSCBS/gIBSCBS/gIBSMun/pIBSMun"}, {"UB41", "imposto/IBSCBS/gIBSCBS/gIBSMun/gDif/pDif"},
    {"UB42", "imposto/IBSCBS/gIBSCBS/gIBSMun/gDif/vDif"},
    {"UB44", "imposto/IBSCBS/gIBSCBS/gIBSMun/gDevTrib/vDevTrib"},
    {"UB46", "imposto/IBSCBS/gIBSCBS/gIBSMun/gRed/pRedAliq"},
    {"UB47", "imposto/IBSCBS/gIBSCBS/gIBSMun/gRed/pAliqEfet"},
    {"UB54", "imposto/IBSCBS/gIBSCBS/gIBSMun/vIBSMun"}, {"UB54A", "imposto/IBSCBS/gIBSCBS/vIBS"},
    {"UB56", "imposto/IBSCBS/gIBSCBS/gCBS/pCBS"}, {"UB60", "imposto/IBSCBS/gIBSCBS/gCBS/gDif/pDif"},
    {"UB61", "imposto/IBSCBS/gIBSCBS/gCBS/gDif/vDif"}, {"UB63", "imposto/IBSCBS/gIBSCBS/gCBS/gDevTrib/vDevTrib"},
    {"UB65", "imposto/IBSCBS/gIBSCBS/gCBS/gRed/pRedAliq"}, {"UB66", "imposto/IBSCBS/gIBSCBS/gCBS/gRed/pAliqEfet"},
    {"UB67", "imposto/IBSCBS/gIBSCBS/gCBS/vCBS"}, {"UB69", "imposto/IBSCBS/gIBSCBS/gTribRegular/CSTReg"},
    {"UB70", "imposto/IBSCBS/gIBSCBS/gTribRegular/cClassTribReg"},
    {"UB71", "imposto/IBSCBS/gIBSCBS/gTribRegular/pAliqEfetRegIBSUF"},
    {"UB72", "imposto/IBSCBS/gIBSCBS/gTribRegular/vTribRegIBSUF"},
    {"UB72A", "imposto/IBSCBS/gIBSCBS/gTribRegular/pAliqEfetRegIBSMun"},
    {"UB72B", "imposto/IBSCBS/gIBSCBS/gTribRegular/vTribRegIBSMun"},
    {"UB72C", "imposto/IBSCBS/gIBSCBS/gTribRegular/pAliqEfetRegCBS"},
    {"UB72D", "imposto/IBSCBS/gIBSCBS/gTribRegular/vTribRegCBS"},
    {"UB82B", "imposto/IBSCBS/gIBSCBS/gTribCompraGov/pAliqIBSUF"},
    {"UB82C", "imposto/IBSCBS/gIBSCBS/gTribCompraGov/vTribIBSUF"},
    {"UB82D", "imposto/IBSCBS/gIBSCBS/gTribCompraGov/pAliqIBSMun"},
    {"UB82E", "imposto/IBSCBS/gIBSCBS/gTribCompraGov/vTribIBSMun"},
    {"UB82F", "imposto/IBSCBS/gIBSCBS/gTribCompraGov/pAliqCBS"},
    {"UB82G", "imposto/IBSCBS/gIBSCBS/gTribCompraGov/vTribCBS"},
    // UA, V, VB, VC: returned taxes, item information, item total, referenced document
    {"UA02", "impostoDevol/pDevol"}, {"UA04", "impostoDevol/IPI/vIPIDevol"}, {"V01", "infAdProd"},
    {"VB01", "vItem"}, {"VC02", "DFeReferenciado/chaveAcesso"}, {"VC03", "DFeReferenciado/nItem"},
};

// Lines for the component, not for the XML: the e-mail of the note and the printer.
const char* const kDiretivasTX2[] = {"impressora", "EmailDestinatario", "EmailCCo", "Assunto", "Texto", "AnexaPDF"};

// The block names of "INCLUIRPARTE=".
const char* const kPartesTX2[] = {"Nref", "OBSCONT", "AUTXML", "DI", "ADI", "I05G", "detExport", "ExportInd",
                               "LA18", "I80", "YA", "YB"};

// Through an index of each table made once: a note has hundreds of fields,
// each looked up here. The first row of an id wins, as in a plain search.
using IndiceTX2 = std::unordered_map<std::string_view, const char*>;
IndiceTX2 IndexaTX2(const DestinoCampoTabelaTX2* inicio, const DestinoCampoTabelaTX2* fim) {
    IndiceTX2 i;
    for (const DestinoCampoTabelaTX2* d = inicio; d != fim; ++d) i.emplace(d->id, d->caminho);
    return i;
}
const char* ProcuraDestinoTX2(std::string_view id, bool item) {
    static const IndiceTX2 nota = IndexaTX2(std::begin(kCamposNotaTX2), std::end(kCamposNotaTX2));
    static const IndiceTX2 itens = IndexaTX2(std::begin(kCamposItemTX2), std::end(kCamposItemTX2));
    const IndiceTX2& indice = item ? itens : nota;
    const auto achado = indice.find(id);
    return achado == indice.end() ? nullptr : achado->second;
}

// The text without the blanks around it, as rtl::Trim, without a copy.
std::string_view Aparado(std::string_view t) {
    size_t a = 0, b = t.size();
    while (a < b && static_cast<unsigned char>(t[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(t[b - 1]) <= ' ') --b;
    return t.substr(a, b - a);
}

// ---- the tax-situation groups of an item

// A CST 41 or 60 that carries the destination's ST base is the layout's
// group of ST passed on (ICMSST), the only one with those fields.
std::string GrupoICMSTX2(const std::string& cst, const std::string& csosn, bool repasse) {
    if (repasse && (cst == "41" || cst == "60")) return "ICMSST";
    if (!csosn.empty()) {
        if (csosn == "102" || csosn == "103" || csosn == "300" || csosn == "400") return "ICMSSN102";
        if (csosn == "203") return "ICMSSN202";
        return "ICMSSN" + csosn;
    }
    if (cst == "41" || cst == "50") return "ICMS40";
    return "ICMS" + cst;
}
std::string GrupoIPITX2(const std::string& cst) {
    return (cst == "00" || cst == "49" || cst == "50" || cst == "99") ? "IPITrib" : "IPINT";
}
std::string GrupoPISCOFINSTX2(const std::string& imposto, const std::string& cst) {
    if (cst == "01" || cst == "02") return imposto + "Aliq";
    if (cst == "03") return imposto + "Qtde";
    if (cst >= "04" && cst <= "09") return imposto + "NT";
    return imposto + "Outr";
}

// ---- reading the batch

struct NotaLoteTX2 {
    std::unique_ptr<NoTX2> infNFe;
    std::string chave;
    int posicao = 0;
    std::map<std::string, std::string> campos;  // element local name -> field names that wrote one
};

class LeitorTX2 {
public:
    std::vector<NotaLoteTX2> notas;

    void Linha(std::string_view bruta, int numero) {
        const std::string_view linha = Aparado(bruta);
        if (linha.empty()) return;
        numero_ = numero;
        if (linha == "INCLUIR") return AbreNota();
        if (linha == "SALVAR") return FechaNota();
        if (linha == "INCLUIRITEM") return AbreItem();
        if (linha == "SALVARITEM") return FechaItem();
        if (linha == "INCLUIRCOBRANCA") return AbreBloco("COBRANCA");
        if (linha == "SALVARCOBRANCA") return FechaBloco("COBRANCA");
        // Only the line's head is compared: folding a whole field line costs
        // more than reading it.
        if (rtl::StartsText("INCLUIRPARTE=", std::string(linha.substr(0, 13))))
            return AbreBloco(Parte(std::string(linha.substr(13))));
        if (rtl::StartsText("SALVARPARTE=", std::string(linha.substr(0, 12))))
            return FechaBloco(Parte(std::string(linha.substr(12))));
        const auto igual = linha.find('=');
        if (igual == std::string::npos) Falha("linha sem \"=\": " + std::string(linha));
        Campo(std::string(Aparado(linha.substr(0, igual))), linha.substr(igual + 1));
    }

    void Fim() {
        if (nota_) Falha("a nota não foi fechada (falta \"SALVAR\")");
    }

    [[noreturn]] void Falha(const std::string& motivo) const {
        throw EFiscalError("TX2 inválido na linha " + std::to_string(numero_) + ", " + Nota() + ": " + motivo);
    }

private:
    struct Bloco {
        std::string nome;
        std::map<std::pair<NoTX2*, std::string>, NoTX2*> grupos;  // the "+" groups opened in this block
    };

    std::string Nota() const {
        if (!nota_) return "fora de uma nota";
        return nota_->chave.empty() ? "nota " + std::to_string(nota_->posicao) + " do lote"
                                    : "nota " + nota_->chave;
    }
    std::string Parte(const std::string& nome) const {
        const std::string n = rtl::Trim(nome);
        for (const char* p : kPartesTX2)
            if (rtl::SameText(n, p)) return p;
        Falha("parte desconhecida \"" + n + "\"");
    }
    void AbreNota() {
        if (nota_) Falha("\"INCLUIR\" dentro de outra nota");
        notas.emplace_back();
        nota_ = &notas.back();
        nota_->posicao = static_cast<int>(notas.size());
        nota_->infNFe = std::make_unique<NoTX2>();
        nota_->infNFe->nome = "infNFe";
        blocos_.assign(1, Bloco{"NOTA", {}});
    }
    void FechaNota() {
        if (!nota_ || item_ || blocos_.size() != 1) Falha("\"SALVAR\" fora de lugar");
        nota_ = nullptr;
    }
    void AbreItem() {
        if (!nota_ || item_ || blocos_.size() != 1) Falha("\"INCLUIRITEM\" fora de lugar");
        item_ = nota_->infNFe->Novo("det");
        blocos_.push_back(Bloco{"ITEM", {}});
    }
    void FechaItem() {
        if (!item_ || blocos_.size() != 2) Falha("\"SALVARITEM\" fora de lugar");
        NomeiaGrupos(*item_);
        item_ = nullptr;
        blocos_.pop_back();
    }
    void AbreBloco(const std::string& nome) {
        if (!nota_) Falha("bloco " + nome + " fora de uma nota");
        blocos_.push_back(Bloco{nome, {}});
    }
    void FechaBloco(const std::string& nome) {
        if (blocos_.size() < 2 || blocos_.back().nome != nome) Falha("fechamento do bloco " + nome + " fora de lugar");
        blocos_.pop_back();
    }

    void Campo(const std::string& nome, std::string_view valor) {
        for (const char* d : kDiretivasTX2)
            if (nome == d) return;
        if (!nota_) Falha("campo " + nome + " fora de uma nota");
        const char* destino = ProcuraDestinoTX2(IdCampoTX2(nome), item_ != nullptr);
        if (!destino) Falha("campo desconhecido " + nome + (item_ ? " no item" : " na nota"));
        // XML text holds no control character but tab, line feed and carriage return.
        for (const char c : valor)
            if (const auto u = static_cast<unsigned char>(c); (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F)
                Falha("o campo " + nome + " tem um caractere de controle (código " + std::to_string(u) +
                      "); retire-o do texto de origem");
        const std::string_view caminho = destino;
        NoTX2* no = item_ ? item_ : nota_->infNFe.get();
        size_t inicio = 0;
        while (true) {
            const size_t barra = caminho.find('/', inicio);
            std::string_view parte = caminho.substr(inicio, barra == std::string_view::npos ? barra : barra - inicio);
            if (barra == std::string_view::npos) {
                if (parte[0] == '@') {
                    no->atributos.emplace_back(std::string(parte.substr(1)), std::string(valor));
                    if (parte == "@Id" && item_ == nullptr)
                        nota_->chave = std::string(valor.size() > 3 ? valor.substr(3) : valor);
                } else {
                    NoTX2* folha = no->Filho(parte);
                    if (folha && !folha->texto.empty()) Falha("campo " + nome + " repetido");
                    if (!folha) folha = no->Novo(parte);
                    folha->texto = valor;
                    folha->campo = nome;
                    std::string& campos = nota_->campos[std::string(parte)];
                    if (!campos.empty()) campos += ", ";
                    campos += nome;
                }
                return;
            }
            if (parte[0] == '+') {
                const std::string grupo(parte.substr(1));
                NoTX2* achado = nullptr;
                for (auto b = blocos_.rbegin(); b != blocos_.rend() && !achado; ++b) {
                    auto i = b->grupos.find({no, grupo});
                    if (i != b->grupos.end()) achado = i->second;
                }
                if (!achado) {
                    achado = no->Novo(grupo);
                    blocos_.back().grupos[{no, grupo}] = achado;
                }
                no = achado;
            } else {
                NoTX2* f = no->Filho(parte);
                no = f ? f : no->Novo(parte);
            }
            inicio = barra + 1;
        }
    }

    // The groups named by the item's tax situations.
    void NomeiaGrupos(NoTX2& det) {
        NoTX2* imposto = det.Filho("imposto");
        if (!imposto) return;
        auto valor = [](NoTX2* grupo, const char* campo) {
            NoTX2* f = grupo ? grupo->Filho(campo) : nullptr;
            return f ? f->texto : std::string();
        };
        auto nomeia = [&](const char* imp, const std::function<std::string(NoTX2*)>& nome) {
            NoTX2* i = imposto->Filho(imp);
            NoTX2* g = i ? i->Filho(std::string("{") + imp + "}") : nullptr;
            if (g) g->nome = nome(g);
        };
        nomeia("ICMS", [&](NoTX2* g) {
            return GrupoICMSTX2(valor(g, "CST"), valor(g, "CSOSN"), g->Filho("vBCSTDest") != nullptr);
        });
        nomeia("IPI", [&](NoTX2* g) { return GrupoIPITX2(valor(g, "CST")); });
        nomeia("PIS", [&](NoTX2* g) { return GrupoPISCOFINSTX2("PIS", valor(g, "CST")); });
        nomeia("COFINS", [&](NoTX2* g) { return GrupoPISCOFINSTX2("COFINS", valor(g, "CST")); });
    }

    NotaLoteTX2* nota_ = nullptr;
    NoTX2* item_ = nullptr;
    std::vector<Bloco> blocos_;
    int numero_ = 0;
};

xml::Document LoteTX2(const std::vector<const NotaLoteTX2*>& notas, const OrdemEsquema& ordem) {
    xml::Document doc = xml::Document::Create("enviNFe", xml::kNFeNamespace);
    xml::Node raiz = doc.Root();
    raiz.SetAttribute("versao", "4.00");
    raiz.AddChild("idLote", "1");
    raiz.AddChild("indSinc", "0");
    const xml::Node tipoNFe = ordem.Tipo("TNFe");
    xml::Node tipoInf;
    for (xml::Node d : ordem.Filhos(tipoNFe))
        if (NomeDeclaracao(d) == "infNFe") tipoInf = ordem.TipoDe(d);
    for (const NotaLoteTX2* n : notas) EscreveNaOrdem(ordem, tipoInf, *n->infNFe, raiz.AddChild("NFe").AddChild("infNFe"));
    return doc;
}

}  // namespace

std::string IdCampoTX2(const std::string& campo) {
    const auto p = campo.find('_');
    return p == std::string::npos ? std::string() : rtl::UpperCase(campo.substr(p + 1));
}

std::string DestinoCampoTX2(const std::string& id, bool item) {
    const char* c = ProcuraDestinoTX2(id, item);
    return c ? c : std::string();
}

std::string ConverterLoteParaXml(const TspdNFe& nfe, const std::string& aLote, TLoteKind, TVersaoEsquema, bool) {
    LeitorTX2 leitor;
    int numero = 0;
    size_t inicio = 0;
    while (inicio <= aLote.size()) {
        size_t fim = aLote.find('\n', inicio);
        if (fim == std::string::npos) fim = aLote.size();
        std::string_view linha = std::string_view(aLote).substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        leitor.Linha(linha, ++numero);
        inicio = fim + 1;
    }
    leitor.Fim();
    if (leitor.notas.empty()) throw EFiscalError("TX2 inválido: o lote não tem nenhuma nota (\"INCLUIR\").");

    const std::string esquemaLote = "enviNFe_v4.00.xsd";
    const std::filesystem::path arquivo = LocalizaEsquema(nfe, esquemaLote);
    const auto ordem = LeOrdemEsquema(arquivo.parent_path(),
                                      {"leiauteNFe_v4.00.xsd", "tiposBasico_v4.00.xsd", "DFeTiposBasicos_v1.00.xsd"});

    // The lot is built and checked once; only a refused lot is checked note
    // by note, so that the refusal names its note and field.
    std::vector<const NotaLoteTX2*> todas;
    for (const NotaLoteTX2& n : leitor.notas) todas.push_back(&n);
    xml::Document lote = LoteTX2(todas, *ordem);
    const std::string texto = lote.ToString(xml::Encoding::Utf8, false, true);
    // The tree as built is what the text says: checked without reading the
    // text back, and kept for the signing of that text.
    bool recusado = false;
    for (const xml::SchemaError& erro : ErrosEsquema(nfe, lote, esquemaLote))
        recusado = recusado || !SoFaltaAssinatura(erro);
    if (!recusado) {
        GuardaArvore(texto, std::move(lote));
        return texto;
    }
    for (const NotaLoteTX2& n : leitor.notas) {
        const xml::Document doc = xml::Document::Parse(LoteTX2({&n}, *ordem).ToString());
        std::vector<xml::SchemaError> erros;
        for (const xml::SchemaError& erro : ErrosEsquema(nfe, doc, esquemaLote))
            if (!SoFaltaAssinatura(erro)) erros.push_back(erro);
        if (erros.empty()) continue;
        const std::string nota = n.chave.empty() ? "nota " + std::to_string(n.posicao) + " do lote" : "nota " + n.chave;
        RecusaEsquema(nfe, "TX2 recusado pelo esquema da NF-e, " + nota + ":", erros, &n.campos);
    }
    // What no single note shows (two notes of one key) is the send's check's.
    return texto;
}

}  // namespace fiscal
