
-- Fixed assets of the companies: one code per company; an asset brought in
-- by an invoice item carries the item's key, its data and its CIAP credit.
CREATE TABLE KORVA_FIS.BEM (
  CODIGO_BEM  NUMBER(10) NOT NULL,
  DESCRICAO   VARCHAR2(100),
  ID_BEM      NUMBER(12),
  -- the asset's company and item and its data and depreciation and location and CIAP credit
  CODIGO_EMPRESA               NUMBER(4),
  SEQUENCIAL_ITEM_ENTRADA      NUMBER(12),
  ALIQUOTA_COFINS              NUMBER(9,4),
  ALIQUOTA_PIS                 NUMBER(9,4),
  CODIGO_OBJETO_CUSTO          NUMBER(10),
  COMPLEMENTO                  VARCHAR2(2000),
  CREDITA_COFINS               NUMBER(1),
  CREDITA_PIS                  NUMBER(1),
  DATA_BAIXA                   DATE,
  ID_AGREGADO                  NUMBER(12),
  ID_CATEGORIA                 NUMBER(10),
  ID_LOCAL                     NUMBER(10),
  ID_MARCA_BEM                 NUMBER(12),
  ID_MODELO_BEM                NUMBER(12),
  NUMERO_PARCELA_CIAP          NUMBER(3),
  NUMERO_PLACA_REGISTRO        VARCHAR2(30),
  NUMERO_SERIE                 VARCHAR2(60),
  OBSERVACAO_LOCAL             VARCHAR2(2000),
  RESPONSAVEL                  VARCHAR2(100),
  TAXA_DEPRECIACAO             NUMBER(9,4),
  VALOR_AQUISICAO              NUMBER(15,4),
  VALOR_BASE_CIAP              NUMBER(15,4),
  VALOR_BASE_DEPRECIACAO       NUMBER(15,4),
  VALOR_DEPRECIACAO_ACUMULADA  NUMBER(15,2),
  VALOR_ORIGINAL_CIAP          NUMBER(15,4),
  VIDA_UTIL                    NUMBER(9,4),
  CONSTRAINT PK_BEM PRIMARY KEY (ID_BEM),
  CONSTRAINT UK_BEM_EMPRESA_CODIGO UNIQUE (CODIGO_EMPRESA, CODIGO_BEM)
);

-- Asset categories, with the yearly depreciation rate of their assets.
CREATE TABLE KORVA_FIS.CATEGORIA (
  ID_CATEGORIA          NUMBER(10) NOT NULL,
  DESCRICAO             VARCHAR2(100),
  CALCULAR_DEPRECIACAO  NUMBER(1),
  TAXA_DEPRECIACAO      NUMBER(9,4),
  CONSTRAINT PK_CATEGORIA_BEM PRIMARY KEY (ID_CATEGORIA)
);

-- Categories of the company's CT-e: a manual-document category prints no
-- authorised DACTE and is never sent.
CREATE TABLE KORVA_FIS.CATEGORIA_CTE (
  ID_CATEGORIA_CTE                NUMBER(10) NOT NULL,
  DESCRICAO                       VARCHAR2(60),
  DOCUMENTO_MANUAL                NUMBER(1) DEFAULT 0,
  DOCUMENTO_EMITIDO_FORA_SISTEMA  NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_CATEGORIA_CTE PRIMARY KEY (ID_CATEGORIA_CTE)
);

-- Tax classification codes of the tax reform (cClassTrib).
CREATE TABLE KORVA_FIS.CCLASSTRIB (
  ID_CCLASSTRIB  NUMBER(10) NOT NULL,
  CCLASS_TRIB    VARCHAR2(10) NOT NULL,
  DESCRICAO      VARCHAR2(255),
  NOME_CCLASS_TRIB  VARCHAR2(255),
  CONSTRAINT PK_CCLASSTRIB PRIMARY KEY (ID_CCLASSTRIB)
);

-- Fiscal classification (NCM) of products and its tax unit.
CREATE TABLE KORVA_FIS.CLASSIFICACAO_FISCAL (
  ID_CLASSIFICACAO_FISCAL  NUMBER(10) NOT NULL,
  CODIGO_NCM               VARCHAR2(10),
  CODIGO_CEST              VARCHAR2(9),
  UNIDADE_TRIBUTAVEL       VARCHAR2(6),
  CODIGO_CLASSIFICACAO     VARCHAR2(10),
  ANIMAL_VIVO          NUMBER(1),
  FORMA_CALCULO_DIFAL      CHAR(1),
  POSSUI_EXCECAO_REGRA_DIFAL NUMBER(1),
  CREDITO_PRESUMIDO_PIS_COFINS  NUMBER(7,4),
  CONSTRAINT PK_CLASSIFICACAO_FISCAL PRIMARY KEY (ID_CLASSIFICACAO_FISCAL)
);

-- Ad-rem ICMS rates of single-phase fuels, per ANP product and validity.
CREATE TABLE KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (
  CODIGO_PRODUTO_ANP  NUMBER(10) NOT NULL,
  ADREM_ICMS          NUMBER(15,4),
  FIM_VIGENCIA        DATE,
  INICIO_VIGENCIA     DATE
);

-- Invoice stamps (timbrado) of the companies that need one.
-- Ledger accounts of a company's chart, and the cost objects each allows.
-- VAT-retention vouchers of a supplier's invoices (companies abroad): the
-- amounts withheld at 5 and 10 percent, the invoices' titles behind them
-- (ID_RELACIONAMENTO_RETENCAO_IVA, in COMPROVANTE_RETENCAO_IVA_TITULO) and
-- the currency index.
CREATE TABLE KORVA_FIS.COMPROVANTE_RETENCAO_IVA (
  ID_RELACIONAMENTO_RETENCAO_IVA  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA                  NUMBER(4),
  CODIGO_FORNECEDOR               NUMBER(10),
  CODIGO_INDICE                   NUMBER(4),
  NUMERO_COMPROVANTE_RETENCAO     VARCHAR2(20),
  DATA_PAGAMENTO_FATURA           DATE,
  DATA_CRIACAO                    DATE,
  VALOR_TRANSACAO                 NUMBER(15,2),
  IVA_INCLUIDO                    NUMBER(15,2),
  VALOR_TOTAL_TRANSACAO           NUMBER(15,2),
  VALOR_RETENCAO5                 NUMBER(15,2),
  VALOR_RETENCAO10                NUMBER(15,2),
  VALOR_TOTAL_RETENCAO            NUMBER(15,2),
  CONSTRAINT PK_COMPROVANTE_RETENCAO_IVA PRIMARY KEY (ID_RELACIONAMENTO_RETENCAO_IVA)
);

CREATE TABLE KORVA_FIS.COMPROVANTE_RETENCAO_IVA_TITULO (
  ID_RELACIONAMENTO_RETENCAO_IVA  NUMBER(12) NOT NULL,
  NUMERO_TITULO                   VARCHAR2(20) NOT NULL,
  CONSTRAINT PK_COMPROVANTE_RET_IVA_TITULO PRIMARY KEY (ID_RELACIONAMENTO_RETENCAO_IVA, NUMERO_TITULO)
);

CREATE TABLE KORVA_FIS.CONTA_CONTABIL (
  CONTA           NUMBER(10) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  CONTA_PAI       NUMBER(10),
  DESCRICAO       VARCHAR2(100),
  ATIVA           NUMBER(1) DEFAULT 1,
  CLASSIFICACAO   VARCHAR2(30),
  POSSUI_CENTRO_CUSTO  NUMBER(1) DEFAULT 0,
  -- 1: postings to the account need a cost object.,
  -- the commitment group the account is visible to in the financial module
  CODIGO_GRUPO_EMPENHO  NUMBER(10),
  -- set for the accounts trip expenses of the fleet go to
  CUSTO_FROTA  NUMBER(1),
  CONSTRAINT PK_CONTA_CONTABIL PRIMARY KEY (CONTA, CODIGO_EMPRESA)
);

CREATE TABLE KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (
  CODIGO_CONTA_CONTABIL  NUMBER(10) NOT NULL,
  CODIGO_OBJETO_CUSTO    NUMBER(10) NOT NULL,
  CONSTRAINT PK_CONTA_CONTABIL_OBJETO_CUSTO PRIMARY KEY (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO)
);

-- The billing days of a company: "F" closed, "P" not opened, any other
-- value open.
CREATE TABLE KORVA_FIS.CONTROLE_DATA_FATURAMENTO (
  CODIGO_EMPRESA    NUMBER(4) NOT NULL,
  DATA_FATURAMENTO  DATE NOT NULL,
  SITUACAO          VARCHAR2(1),
  CONSTRAINT PK_CONTROLE_DATA_FATURAMENTO PRIMARY KEY (CODIGO_EMPRESA, DATA_FATURAMENTO)
);

CREATE TABLE KORVA_FIS.CONTROLE_TIMBRADO (
  ID_CONTROLE_TIMBRADO  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA        NUMBER(4),
  DATA_VALIDADE         DATE,
  NUMERO_TIMBRADO       VARCHAR2(20),
  CODIGO_FORNECEDOR     NUMBER(10),
  CONSTRAINT PK_CONTROLE_TIMBRADO PRIMARY KEY (ID_CONTROLE_TIMBRADO)
);

-- Electronic transport documents received or issued, with the entities
-- taking part (issuer, sender, recipient, payer, dispatcher); SITUACAO 'A'
-- authorised.
CREATE TABLE KORVA_FIS.CTE (
  ID_CTE                    NUMBER(12) NOT NULL,
  NUMERO_DOCUMENTO          NUMBER(10),
  SERIE                     VARCHAR2(3),
  ESPECIE                   VARCHAR2(5),
  CHAVE_ACESSO              VARCHAR2(44),
  DATA_EMISSAO              DATE,
  SITUACAO                  CHAR(1),
  EMITENTE_ID_ENTIDADE      NUMBER(12),
  REMETENTE_ID_ENTIDADE     NUMBER(12),
  DESTINATARIO_ID_ENTIDADE  NUMBER(12),
  TOMADOR_ID_ENTIDADE       NUMBER(12),
  EXPEDIDOR_ID_ENTIDADE     NUMBER(12),
  -- the trip the document travels on
  ID_CTE_VIAGEM             NUMBER(12),
  -- the reason of its cancellation
  JUSTIFICATIVA_CANCELAMENTO VARCHAR2(255),
  -- the general observations printed on the document
  OBSERVACOES_GERAIS        VARCHAR2(4000),
  -- the documents dispatcher: the issuing company, the CT-e type (0 normal,
  -- 3 substitute), the issue mode (1 normal, others contingency), the
  -- receiver, who pays the freight (TOMADOR_PAPEL 0 sender, 1 dispatcher,
  -- 2 receiver, 3 addressee, 4 TOMADOR_ID_ENTIDADE), the subcontracted
  -- carrier's entity code and the CT-e this one replaces
  CODIGO_EMPRESA             NUMBER(4),
  TIPO_CTE                   NUMBER(1) DEFAULT 0,
  FORMA_EMISSAO              NUMBER(1),
  RECEBEDOR_ID_ENTIDADE      NUMBER(12),
  TOMADOR_PAPEL              NUMBER(1),
  SUBCONTRATADO_ID_ENTIDADE  NUMBER(12),
  -- the advance paid to the subcontracted carrier, printed on its freight letter
  SUBCONTRATADO_ADIANTAMENTO NUMBER(15,2),
  ID_CTE_SUBSTITUIDO         NUMBER(12),
  -- the total of the service provided
  VALOR_PRESTACAO_SERVICO_TOTAL  NUMBER(15,2),
  -- the manager screen's lists: FECHADO 1 once typed in full, the category,
  -- the model, the authorisation and the cancellation, the cargo total, the
  -- trip order it serves and whether a third party issued it
  FECHADO                        NUMBER(1) DEFAULT 0,
  ID_CATEGORIA_CTE               NUMBER(10),
  MODELO_DOCUMENTO_FISCAL        VARCHAR2(2),
  NUMERO_PROTOCOLO               VARCHAR2(20),
  DATA_AUTORIZACAO               DATE,
  NUMERO_PROTOCOLO_CANCELAMENTO  VARCHAR2(20),
  DATA_CANCELAMENTO              DATE,
  USUARIO_CRIACAO                VARCHAR2(30),
  USUARIO_CANCELAMENTO           VARCHAR2(30),
  VALOR_TOTAL_CARGA              NUMBER(15,2),
  ID_CTE_VIAGEM_PEDIDO           NUMBER(12),
  CTE_IMPORTADO_TERCEIRO         NUMBER(1),
  -- the authorised XML and the cancellation XML, as the insurer's
  -- endorsement sends them
  ARQUIVO_CTE                    CLOB,
  XML_CANCELAMENTO               CLOB,
  -- the document as typed and issued, which its TX2 text is written from
  VERSAO_MODAL                    VARCHAR2(10),
  CFOP                            NUMBER(4),
  CFOP_DESCRICAO                  VARCHAR2(60),
  FORMA_PAGAMENTO                 NUMBER(1),
  FUSO_HORARIO                    VARCHAR2(6),
  TIPO_IMPRESSAO                  NUMBER(1),
  TIPO_AMBIENTE                   NUMBER(1),
  CHAVE_ACESSO_COMPLEMENTO        VARCHAR2(44),
  CHAVE_ACESSO_REFERENCIADO       VARCHAR2(44),
  PROCESSO_EMISSAO_CTE            NUMBER(1),
  PROCESSO_EMISSAO_CTE_VERSAO     VARCHAR2(20),
  MODAL                           VARCHAR2(2),
  TIPO_SERVICO                    NUMBER(1),
  CIDADE_INI_CMUN                 NUMBER(7),
  CIDADE_INI_XMUN                 VARCHAR2(60),
  CIDADE_INI_UF                   CHAR(2),
  CIDADE_FIM_CMUN                 NUMBER(7),
  CIDADE_FIM_XMUN                 VARCHAR2(60),
  CIDADE_FIM_UF                   CHAR(2),
  RETIRA                          NUMBER(1),
  CONTINGENCIA_DATA               DATE,
  CONTINGENCIA_JUSTIFICATIVA      VARCHAR2(255),
  USUARIO_TRANSMISSAO             VARCHAR2(30),
  OBSERVACOES_FISCO               VARCHAR2(2000),
  PRODUTO_PREDOMINANTE            VARCHAR2(60),
  REGIME_TRIBUTARIO               NUMBER(1),
  EMISSOR_DOC_ANTERIOR_PAPEL      NUMBER(1),
  REGISTRO_CIOT                   VARCHAR2(12),
  VALOR_PRESTACAO_SERV_RECEBER    NUMBER(15,2),
  ARQUIVO_TX2                     CLOB,
  -- the issuer
  EMITENTE_UF_CODIGO_IBGE         NUMBER(2),
  EMITENTE_CNPJ                   VARCHAR2(14),
  EMITENTE_INSCRICAO_ESTADUAL     VARCHAR2(20),
  EMITENTE_RAZAO_SOCIAL           VARCHAR2(60),
  EMITENTE_NOME_FANTASIA          VARCHAR2(60),
  EMITENTE_LOGRADOURO             VARCHAR2(60),
  EMITENTE_NUMERO                 VARCHAR2(10),
  EMITENTE_COMPLEMENTO            VARCHAR2(60),
  EMITENTE_BAIRRO                 VARCHAR2(60),
  EMITENTE_CIDADE_CODIGO_IBGE     NUMBER(7),
  EMITENTE_CIDADE                 VARCHAR2(60),
  EMITENTE_CEP                    VARCHAR2(8),
  EMITENTE_UF                     CHAR(2),
  EMITENTE_FONE                   VARCHAR2(14),
  -- the sender
  REMETENTE_CNPJ                  VARCHAR2(14),
  REMETENTE_CPF                   VARCHAR2(11),
  REMETENTE_INSCRICAO_ESTADUAL    VARCHAR2(20),
  REMETENTE_RAZAO_SOCIAL          VARCHAR2(60),
  REMETENTE_NOME_FANTASIA         VARCHAR2(60),
  REMETENTE_FONE                  VARCHAR2(14),
  REMETENTE_LOGRADOURO            VARCHAR2(60),
  REMETENTE_NUMERO                VARCHAR2(10),
  REMETENTE_COMPLEMENTO           VARCHAR2(60),
  REMETENTE_BAIRRO                VARCHAR2(60),
  REMETENTE_CIDADE_CODIGO_IBGE    NUMBER(7),
  REMETENTE_CIDADE                VARCHAR2(60),
  REMETENTE_CEP                   VARCHAR2(8),
  REMETENTE_UF                    CHAR(2),
  REMETENTE_PAIS_CODIGO_IBGE      NUMBER(4),
  REMETENTE_PAIS                  VARCHAR2(60),
  REMETENTE_EMAIL                 VARCHAR2(60),
  REM_NAOCONTRIBUINTE_ICMS        NUMBER(1),
  -- the dispatcher
  EXPEDIDOR_CNPJ                  VARCHAR2(14),
  EXPEDIDOR_CPF                   VARCHAR2(11),
  EXPEDIDOR_INSCRICAO_ESTADUAL    VARCHAR2(20),
  EXPEDIDOR_RAZAO_SOCIAL          VARCHAR2(60),
  EXPEDIDOR_FONE                  VARCHAR2(14),
  EXPEDIDOR_ENDERECO              VARCHAR2(60),
  EXPEDIDOR_NUMERO                VARCHAR2(10),
  EXPEDIDOR_COMPLEMENTO           VARCHAR2(60),
  EXPEDIDOR_BAIRRO                VARCHAR2(60),
  EXPEDIDOR_CIDADE_CODIGO_IBGE    NUMBER(7),
  EXPEDIDOR_CIDADE                VARCHAR2(60),
  EXPEDIDOR_CEP                   VARCHAR2(8),
  EXPEDIDOR_UF                    CHAR(2),
  EXPEDIDOR_PAIS_CODIGO_IBGE      NUMBER(4),
  EXPEDIDOR_PAIS                  VARCHAR2(60),
  EXP_NAOCONTRIBUINTE_ICMS        NUMBER(1),
  -- the receiver
  RECEBEDOR_CNPJ                  VARCHAR2(14),
  RECEBEDOR_CPF                   VARCHAR2(11),
  RECEBEDOR_INSCRICAO_ESTADUAL    VARCHAR2(20),
  RECEBEDOR_RAZAO_SOCIAL          VARCHAR2(60),
  RECEBEDOR_FONE                  VARCHAR2(14),
  RECEBEDOR_ENDERECO              VARCHAR2(60),
  RECEBEDOR_NUMERO                VARCHAR2(10),
  RECEBEDOR_COMPLEMENTO           VARCHAR2(60),
  RECEBEDOR_BAIRRO                VARCHAR2(60),
  RECEBEDOR_CIDADE_CODIGO_IBGE    NUMBER(7),
  RECEBEDOR_CIDADE                VARCHAR2(60),
  RECEBEDOR_CEP                   VARCHAR2(8),
  RECEBEDOR_UF                    CHAR(2),
  RECEBEDOR_PAIS_CODIGO_IBGE      NUMBER(4),
  RECEBEDOR_PAIS                  VARCHAR2(60),
  REC_NAOCONTRIBUINTE_ICMS        NUMBER(1),
  -- the addressee
  DESTINATARIO_CNPJ               VARCHAR2(14),
  DESTINATARIO_CPF                VARCHAR2(11),
  DESTINATARIO_INSCRI_ESTADUAL    VARCHAR2(20),
  DESTINATARIO_RAZAO_SOCIAL       VARCHAR2(60),
  DESTINATARIO_FONE               VARCHAR2(14),
  DESTINATARIO_ISUF               VARCHAR2(9),
  DESTINATARIO_LOGRADOURO         VARCHAR2(60),
  DESTINATARIO_NUMERO             VARCHAR2(10),
  DESTINATARIO_COMPLEMENTO        VARCHAR2(60),
  DESTINATARIO_BAIRRO             VARCHAR2(60),
  DESTINATARIO_CIDADE_COD_IBGE    NUMBER(7),
  DESTINATARIO_CIDADE             VARCHAR2(60),
  DESTINATARIO_CEP                VARCHAR2(8),
  DESTINATARIO_UF                 CHAR(2),
  DESTINATARIO_PAIS_CODIGO_IBGE   NUMBER(4),
  DESTINATARIO_PAIS               VARCHAR2(60),
  DESTINATARIO_EMAIL              VARCHAR2(60),
  DEST_NAOCONTRIBUINTE_ICMS       NUMBER(1),
  -- the taker of the service when it is none of the four (TOMADOR_PAPEL 4)
  TOMADOR_CNPJ                    VARCHAR2(14),
  TOMADOR_CPF                     VARCHAR2(11),
  TOMADOR_INSCRICAO_ESTADUAL      VARCHAR2(20),
  TOMADOR_RAZAO_SOCIAL            VARCHAR2(60),
  TOMADOR_NOME_FANTASIA           VARCHAR2(60),
  TOMADOR_TELEFONE                VARCHAR2(14),
  TOMADOR_LOGRADOURO              VARCHAR2(60),
  TOMADOR_NUMERO                  VARCHAR2(10),
  TOMADOR_COMPLEMENTO             VARCHAR2(60),
  TOMADOR_BAIRRO                  VARCHAR2(60),
  TOMADOR_CIDADE_CODIGO_IBGE      NUMBER(7),
  TOMADOR_CIDADE                  VARCHAR2(60),
  TOMADOR_CEP                     VARCHAR2(8),
  TOMADOR_UF                      CHAR(2),
  TOMADOR_PAIS_CODIGO_IBGE        NUMBER(4),
  TOMADOR_PAIS                    VARCHAR2(60),
  TOMADOR_EMAIL                   VARCHAR2(60),
  TOM_NAOCONTRIBUINTE_ICMS        NUMBER(1),
  -- a pick-up place other than the sender's (layout 2.00)
  RETIRADA_DIFERENTE              NUMBER(1),
  RETIRADA_CNPJ                   VARCHAR2(14),
  RETIRADA_RAZAO_SOCIAL           VARCHAR2(60),
  RETIRADA_ENDERECO               VARCHAR2(60),
  RETIRADA_NUMERO                 VARCHAR2(10),
  RETIRADA_BAIRRO                 VARCHAR2(60),
  RETIRADA_CIDADE_COD_IBGE        NUMBER(7),
  RETIRADA_CIDADE                 VARCHAR2(60),
  RETIRADA_UF                     CHAR(2),
  -- ICMS of the service
  ICMS_SIMPLES_NACIONAL           NUMBER(1),
  ICMS_CST                        VARCHAR2(2),
  ICMS_BASE_CALCULO               NUMBER(15,2),
  ICMS_ALIQUOTA                   NUMBER(7,2),
  ICMS_VALOR                      NUMBER(15,2),
  ICMS_ALIQUOTA_REDUCAO           NUMBER(7,2),
  VALOR_DESONERACAO_ICMS          NUMBER(15,2),
  CODIGO_BENEFICIO_ICMS           VARCHAR2(10),
  -- the CT-e this one replaces (TIPO_CTE 3) and the one it annuls (2)
  CTESUB_CH_ACESSO_CTE_ORIGINAL   VARCHAR2(44),
  CTESUB_TOMADOR_ICMS             NUMBER(1),
  CTESUB_CHV_NFE_EMITIDO_TOMADOR  NUMBER(1),
  CTESUB_CH_ACESSO_NFE            VARCHAR2(44),
  CTESUB_CHV_CTE_EMITIDO_TOMADOR  NUMBER(1),
  CTESUB_CH_ACESSO_CTE            VARCHAR2(44),
  CTESUB_INF_NFE_CTE_TOMADOR      NUMBER(1),
  CTESUB_CNPJ                     VARCHAR2(14),
  CTESUB_MODELO_DOCUMENTO         VARCHAR2(2),
  CTESUB_SERIE                    VARCHAR2(3),
  CTESUB_NUMERO_DOCUMENTO         NUMBER(10),
  CTESUB_VALOR_DOCUMENTO          NUMBER(15,2),
  CTESUB_DATA_EMISSAO             DATE,
  CTESUB_CH_ACESSO_ANULACAO       VARCHAR2(44),
  CTEANU_CH_ACESSO_ANULADA        VARCHAR2(44),
  CTEANU_DATA_DECLARA_NAO_ICMS    VARCHAR2(10),
  -- the road modal
  MRODO_RNTRC                     VARCHAR2(8),
  MRODO_DATA_PREVISAO_ENTREGA     VARCHAR2(10),
  MRODO_LOTACAO                   NUMBER(1),
  MRODO_MOTORISTA_NOME            VARCHAR2(60),
  MRODO_CPF                       VARCHAR2(11),
  -- the interstate difference of rates (texts as the view delivers them)
  DIFA_BASE_CALC_UF_DESTINO       VARCHAR2(16),
  DIFA_ALIQUOTA_UF_DESTINO        VARCHAR2(8),
  DIFA_ALIQUOTA_INTERESTADUAL     VARCHAR2(8),
  DIFA_PERCENTUAL_PARTILHA        VARCHAR2(8),
  DIFA_VALOR_ICMS_UF_DESTINO      VARCHAR2(16),
  DIFA_VALOR_ICMS_UF_INICIO       VARCHAR2(16),
  DIFA_PERCENTUAL_COMBATE_POBRE   VARCHAR2(8),
  DIFA_VALOR_COMBATE_POBREZA      VARCHAR2(16),
  -- the consumption-tax reform's IBS and CBS of the service
  CST_IBS_CBS                     VARCHAR2(3),
  CCLASS_TRIB                     VARCHAR2(6),
  BASE_CALCULO_IBS_CBS            NUMBER(15,2),
  ALIQUOTA_IBS_UF                 NUMBER(7,4),
  PERC_DIFERIMENTO_IBS_UF         NUMBER(7,4),
  VALOR_DIFERIMENTO_IBS_UF        NUMBER(15,2),
  VALOR_IBS_UF_DEVOLVIDO          NUMBER(15,2),
  ALIQUOTA_REDUCAO_IBS_UF         NUMBER(7,4),
  ALIQUOTA_EFETIVA_IBS_UF         NUMBER(7,4),
  VALOR_IBS_UF                    NUMBER(15,2),
  ALIQUOTA_IBS_MUN                NUMBER(7,4),
  PERC_DIFERIMENTO_IBS_MUN        NUMBER(7,4),
  VALOR_DIFERIMENTO_IBS_MUN       NUMBER(15,2),
  VALOR_IBS_MUN_DEVOLVIDO         NUMBER(15,2),
  ALIQUOTA_REDUCAO_IBS_MUN        NUMBER(7,4),
  ALIQUOTA_EFETIVA_IBS_MUN        NUMBER(7,4),
  VALOR_IBS_MUN                   NUMBER(15,2),
  ALIQUOTA_CBS                    NUMBER(7,4),
  PERC_DIFERIMENTO_CBS            NUMBER(7,4),
  VALOR_DIFERIMENTO_CBS           NUMBER(15,2),
  VALOR_CBS_DEVOLVIDO             NUMBER(15,2),
  ALIQUOTA_REDUCAO_CBS            NUMBER(7,4),
  ALIQUOTA_EFETIVA_CBS            NUMBER(7,4),
  VALOR_CBS                       NUMBER(15,2),
  VALOR_IBS                       NUMBER(15,2),
  ALIQUOTA_IBS_UF_GOV             NUMBER(7,4),
  VALOR_IBS_UF_GOV                NUMBER(15,2),
  ALIQUOTA_IBS_MUN_GOV            NUMBER(7,4),
  VALOR_IBS_MUN_GOV               NUMBER(15,2),
  ALIQUOTA_CBS_GOV                NUMBER(7,4),
  VALOR_CBS_GOV                   NUMBER(15,2),
  VALOR_TOTAL_DFE                 NUMBER(15,2),
  CONSTRAINT PK_CTE PRIMARY KEY (ID_CTE)
);

-- The cancellations the server recorded for a CT-e
-- (KORVA_FIS.PKG_CTE.CANCELAR_CTE), with the arguments it got.
CREATE TABLE KORVA_FIS.CTE_CANCELAMENTO (
  ID_CTE             NUMBER(12) NOT NULL,
  DATA_CANCELAMENTO  VARCHAR2(30),
  TIPO               CHAR(1),
  USUARIO            VARCHAR2(30)
);

-- Freight letters of a CT-e trip that an incoming invoice pays.
CREATE TABLE KORVA_FIS.CTE_CARTA_FRETE (
  SEQUENCIAL_CARTA_FRETE  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA          NUMBER(4),
  NUMERO_CTE              NUMBER(10),
  VALOR                   NUMBER(15,2),
  -- the CT-e the letter belongs to, its carrier, driver and issue date
  ID_CTE                  NUMBER(12),
  NOME_MOTORISTA          VARCHAR2(100),
  DATA_EMISSAO            DATE,
  -- the hired carrier (an entity), the vehicle plate, the route, the
  -- advance and the letter's date
  ID_CONTRATADO           NUMBER(12),
  PLACA_VEICULO           VARCHAR2(8),
  ORIGEM                  VARCHAR2(60),
  DESTINO                 VARCHAR2(60),
  VALOR_ADIANTAMENTO      NUMBER(15,2),
  DATA_CARTA              DATE,
  -- the amounts printed on the letter: the subcontracted total and value
  -- agreed, the delivered quantity with its tolerance, other discounts and
  -- the subcontractor's INSS, SEST/SENAT and IRRF withheld
  TOTAL_SUBCONTRATACAO    NUMBER(15,2),
  VALOR_SUBCONTRATADO     NUMBER(15,2),
  QUANTIDADE_ENTREGUE     NUMBER(15,3),
  PERCENTUAL_TOLERANCIA   NUMBER(7,4),
  TIPO_TOLERANCIA         VARCHAR2(20),
  OUTROS_DESCONTOS        NUMBER(15,2),
  VALOR_INSS              NUMBER(15,2),
  VALOR_SEST_SENAT        NUMBER(15,2),
  VALOR_IRRF              NUMBER(15,2),
  CONSTRAINT PK_CTE_CARTA_FRETE PRIMARY KEY (SEQUENCIAL_CARTA_FRETE)
);

-- Each emission of a freight letter (the first print and every reprint
-- that is not a draft).
CREATE TABLE KORVA_FIS.CTE_CARTA_FRETE_EMISSAO (
  ID_CTE_CARTA_FRETE_EMISSAO  NUMBER(12) NOT NULL,
  ID_CTE_CARTA_FRETE          NUMBER(12),
  DATA                        DATE,
  USUARIO                     VARCHAR2(30),
  CONSTRAINT PK_CTE_CARTA_FRETE_EMISSAO PRIMARY KEY (ID_CTE_CARTA_FRETE_EMISSAO)
);

-- The CT-e number ranges a carrier entity of the company voided at the
-- tax authority, each with the authority's protocol.
CREATE TABLE KORVA_FIS.CTE_INUTILIZACAO (
  ID_CTE_INUTILIZACAO  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA       NUMBER(4),
  DATA_CRIACAO         DATE,
  ID_ENTIDADE_EMIT     NUMBER(12),
  MOTIVO               VARCHAR2(255),
  NUMERO_FINAL         NUMBER(10),
  NUMERO_INICIAL       NUMBER(10),
  NUMERO_PROTOCOLO     VARCHAR2(30),
  SERIE                VARCHAR2(3),
  USUARIO_CRIACAO      VARCHAR2(30),
  CONSTRAINT PK_CTE_INUTILIZACAO PRIMARY KEY (ID_CTE_INUTILIZACAO)
);
CREATE SEQUENCE KORVA_FIS.SQ_CTE_INUTILIZACAO START WITH 1 INCREMENT BY 1 NOCACHE;

-- Cargo insurance of a CT-e; RESPONSAVEL_SEGURO 4 is the carrier's own,
-- whose endorsement (SITUACAO_AVERBACAO 'A', 'P' or 'C'; empty counts as
-- 'P') the lists show, at the insurer ID_SEGURADORA.
CREATE TABLE KORVA_FIS.CTE_SEGURO (
  ID_CTE_SEGURO       NUMBER(12) NOT NULL,
  ID_CTE              NUMBER(12),
  RESPONSAVEL_SEGURO  NUMBER(1),
  NUMERO_AVERBACAO    VARCHAR2(40),
  SITUACAO_AVERBACAO  CHAR(1),
  ID_SEGURADORA       NUMBER(10),
  -- the insurer, policy and insured cargo value as written on the CT-e
  NOME_SEGURADORA  VARCHAR2(60),
  NUMERO_APOLICE   VARCHAR2(20),
  VALOR_CARGA      NUMBER(15,2),
  -- the insurer's endorsement ('A' through its service), its answers to the
  -- endorsement and to its cancellation, who endorsed and who cancelled
  ORIGEM_AVERBACAO          CHAR(1),
  XML_RETORNO_AVERBACAO     CLOB,
  XML_RETORNO_CANCELAMENTO  CLOB,
  USUARIO_AVERBACAO         VARCHAR2(30),
  DATA_AVERBACAO            DATE,
  USUARIO_CANCELAMENTO      VARCHAR2(30),
  DATA_CANCELAMENTO         DATE,
  CONSTRAINT PK_CTE_SEGURO PRIMARY KEY (ID_CTE_SEGURO)
);

-- Trips of the company's transport: SITUACAO 'P' while open.
CREATE TABLE KORVA_FIS.CTE_VIAGEM (
  ID_CTE_VIAGEM   NUMBER(12) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4),
  SITUACAO        CHAR(1),
  DATA_EMISSAO    DATE,
  DATA_ENTREGA    DATE,
  CODIGO_VEICULO  NUMBER(10),
  -- the issuer and the subcontracted carrier of the trip
  ID_EMITENTE       NUMBER(12),
  ID_SUBCONTRATADO  NUMBER(12),
  -- the other vehicles of the trip
  CODIGO_VEICULO2   NUMBER(10),
  CODIGO_VEICULO3   NUMBER(10),
  CODIGO_VEICULO4   NUMBER(10),
  -- 1: the trip is run by a subcontracted carrier (a service contract is due)
  SUBCONTRATACAO    NUMBER(1),
  CONSTRAINT PK_CTE_VIAGEM PRIMARY KEY (ID_CTE_VIAGEM)
);

-- Supply orders of a CT-e trip paid by an incoming invoice.
CREATE TABLE KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (
  ID_CTE_VIAGEM_ABASTECIMENTO  NUMBER(12) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA      NUMBER(12),
  ID_VIAGEM                    NUMBER(12),
  LITROS                       NUMBER(15,3),
  -- the trip and the code of the supply order with its supplier and cancellation
  ID_CTE_VIAGEM                NUMBER(12),
  CODIGO_ORDEM_ABASTECIMENTO   NUMBER(10),
  CODIGO_FORNECEDOR            NUMBER(10),
  DATA_CANCELAMENTO            DATE,
  -- who cancelled the order, a full tank instead of the litres, the
  -- manager who authorises it and the note printed on the order
  USUARIO_CANCELAMENTO         VARCHAR2(30),
  COMPLETAR_TANQUE             NUMBER(1),
  ID_ENTIDADE_GERENTE          NUMBER(12),
  OBSERVACAO                   VARCHAR2(255),
  CONSTRAINT PK_CTE_VIAGEM_ABASTECIMENTO PRIMARY KEY (ID_CTE_VIAGEM_ABASTECIMENTO)
);

-- The drivers of a trip (employees), in the order they were named.
CREATE TABLE KORVA_FIS.CTE_VIAGEM_MOTORISTA (
  ID_CTE_VIAGEM_MOTORISTA  NUMBER(12) NOT NULL,
  ID_CTE_VIAGEM            NUMBER(12),
  CODIGO_FUNCIONARIO       NUMBER(9),
  CONSTRAINT PK_CTE_VIAGEM_MOTORISTA PRIMARY KEY (ID_CTE_VIAGEM_MOTORISTA)
);

-- Expenses of a trip paid to a supplier; ID_OBJETO_CUSTO_ITEM_ENTRADA is the
-- distribution line that took the expense (null while it is free).
CREATE TABLE KORVA_FIS.CTE_VIAGEM_DESPESA (
  ID_CTE_VIAGEM_DESPESA         NUMBER(12) NOT NULL,
  ID_CTE_VIAGEM                 NUMBER(12),
  CODIGO_EMPRESA                NUMBER(4),
  CODIGO_FORNECEDOR             NUMBER(10),
  CODIGO_EMPENHO                NUMBER(10),
  CODIGO_OBJETO_CUSTO           NUMBER(10),
  CODIGO_VEICULO                NUMBER(10),
  DESCRICAO                     VARCHAR2(100),
  VALOR                         NUMBER(15,2),
  ID_OBJETO_CUSTO_ITEM_ENTRADA  NUMBER(12),
  -- the trip expense an imported invoice's cost line gives
  DEDUZIR_COMISSAO_MOTORISTA NUMBER(1),
  DESCONTA_ADIANTAMENTO NUMBER(1),
  ID_BEM NUMBER(12),
  ORIGEM VARCHAR2(2),
  QUANTIDADE NUMBER(15,4),
  DESPESA_VALOR                 NUMBER(15,2),
  CODIGO_CONTA_CONTABIL         NUMBER(10),
  CONSTRAINT PK_CTE_VIAGEM_DESPESA PRIMARY KEY (ID_CTE_VIAGEM_DESPESA)
);

-- The orders a trip carries, one row per CT-e and order: the sales order or
-- the exit invoice of a load with the CT-e that covers it (ID_CTE, or the
-- CT-e whose ID_CTE_VIAGEM_PEDIDO names the row).
CREATE TABLE KORVA_FIS.CTE_VIAGEM_PEDIDO (
  ID_CTE_VIAGEM_PEDIDO   NUMBER(12) NOT NULL,
  ID_CTE_VIAGEM          NUMBER(12),
  ID_CTE                 NUMBER(12),
  SEQUENCIAL_NOTA_SAIDA  NUMBER(12),
  SEQUENCIAL_PEDIDO      NUMBER(12),
  -- the role of the party that issued the order's previous documents
  EMISSOR_DOC_ANTERIOR_PAPEL NUMBER(1),
  -- the transport contract's registration (CIOT), the insurance and the
  -- toll the subcontracted carrier's freight letter deducts
  REGISTRO_CIOT          VARCHAR2(12),
  VALOR_SEGURO           NUMBER(15,2),
  VALOR_PEDAGIO          NUMBER(15,2),
  CONSTRAINT PK_CTE_VIAGEM_PEDIDO PRIMARY KEY (ID_CTE_VIAGEM_PEDIDO)
);

-- The insurers of a trip's order and the endorsement number of each.
CREATE TABLE KORVA_FIS.CTE_VIAGEM_PEDIDO_SEGURO (
  ID_CTE_VIAGEM_PEDIDO_SEGURO  NUMBER(12) NOT NULL,
  ID_CTE_VIAGEM_PEDIDO         NUMBER(12),
  ID_SEGURADORA                NUMBER(10),
  NUMERO_AVERBACAO             VARCHAR2(40),
  CONSTRAINT PK_CTE_VIAGEM_PEDIDO_SEGURO PRIMARY KEY (ID_CTE_VIAGEM_PEDIDO_SEGURO)
);

CREATE TABLE KORVA_FIS.EMPRESA (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  -- the plant's federal inspection number and its name as the inspection
  -- service knows it (certificates and transit guides)
  SIF                     VARCHAR2(10),
  ESTABELECIMENTO_ORIGEM  VARCHAR2(100),
  CGC             VARCHAR2(18),
  LOGOTIPO        BLOB,
  RAMO_ATIVIDADE  VARCHAR2(60),
  RAZAO_SOCIAL    VARCHAR2(60) NOT NULL,
  UF              CHAR(2),
  -- the company's own cost object (a payable's cost from a purchase order)
  CODIGO_OBJETO_CUSTO     NUMBER(10),
  CEP                     VARCHAR2(9),
  DEDUZ_FECP_BASE_COFINS  NUMBER(1),
  DEDUZ_FECP_BASE_PIS     NUMBER(1),
  DEDUZ_ICMS_COFINS       NUMBER(1),
  DEDUZ_ICMS_PIS          NUMBER(1),
  ID_CNAE                 NUMBER(10),
  ID_PAIS                 NUMBER(6),
  -- the company's currency (payables)
  CODIGO_INDICE   NUMBER(4),
  INCIDENCIA_TRIB_PIS_COFINS  NUMBER(1),
  -- the company as payer of a payment file
  TIPO_PESSOA     VARCHAR2(1) DEFAULT 'J',
  CIDADE              VARCHAR2(60),
  ENDERECO            VARCHAR2(100),
  FONE                VARCHAR2(20),
  INSCRICAO_ESTADUAL  VARCHAR2(20),
  NUMERO              VARCHAR2(10),
  EXIGE_BENEFICIO_FISCAL_ICMS  NUMBER(1),
  -- the district and the finance department's mail of the slips
  BAIRRO              VARCHAR2(60),
  EMAIL_FINANCEIRO    VARCHAR2(100),
  -- the issuer block of the NF-e of the company
  CODIGO_CNAE          VARCHAR2(7),
  FANTASIA             VARCHAR2(60),
  INSCRICAO_MUNICIPAL  VARCHAR2(20),
  -- 1 simplified regime (Simples Nacional), 2 its excess, 3 normal
  REGIME_TRIBUTARIO    NUMBER(1),
  -- the sender of the billing e-mails queued for the carriers
  MAIL_FATURAMENTO_SAIDA  VARCHAR2(100),
  CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO_EMPRESA)
);

-- The ICMS tax situations for which a company holds a fiscal benefit.
CREATE TABLE KORVA_FIS.EMPRESA_BENEFICIO_ICMS (
  CODIGO_EMPRESA              NUMBER(4) NOT NULL,
  CODIGO_SITUACAO_TRIBUTARIA  VARCHAR2(4) NOT NULL,
  CODIGO_BENEFICIO            VARCHAR2(20),
  CONSTRAINT PK_EMPRESA_BENEFICIO_ICMS PRIMARY KEY (CODIGO_EMPRESA, CODIGO_SITUACAO_TRIBUTARIA)
);

-- Branches: CODIGO_EMPRESA is a branch of CODIGO_EMPRESA_FILIAL's chart.
CREATE TABLE KORVA_FIS.FILIAL (
  CODIGO_EMPRESA         NUMBER(4) NOT NULL,
  CODIGO_EMPRESA_FILIAL  NUMBER(4) NOT NULL,
  -- 1 for an affiliated company and 0 for a branch of the head office
  COLIGADA               NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_FILIAL PRIMARY KEY (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL)
);

-- Inconsistencies of a failed accounting posting, written and cleared by
-- KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL and listed by the library.
CREATE TABLE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA  NUMBER(4),
  DATA            DATE,
  CHAVE           VARCHAR2(100),
  ESPECIE         VARCHAR2(30),
  DOCUMENTO       VARCHAR2(60),
  DESCRICAO_ERRO  VARCHAR2(4000)
);

-- Places where assets stand, optionally within a cost object.
-- Invoice layouts of companies that print their own forms: the report
-- template (designer text format) under its upper-case name.
CREATE TABLE KORVA_FIS.LAYOUT_NOTA_FISCAL (
  ID_LAYOUT_NOTA_FISCAL  NUMBER(10) NOT NULL,
  DESCRICAO              VARCHAR2(40),
  LAYOUT                 CLOB,
  CONSTRAINT PK_LAYOUT_NOTA_FISCAL PRIMARY KEY (ID_LAYOUT_NOTA_FISCAL)
);

CREATE TABLE KORVA_FIS.LOCAL (
  ID_LOCAL             NUMBER(10) NOT NULL,
  DESCRICAO            VARCHAR2(100),
  CODIGO_OBJETO_CUSTO  NUMBER(10),
  CONSTRAINT PK_LOCAL PRIMARY KEY (ID_LOCAL)
);

-- Where an asset stands (its locations over time).
CREATE TABLE KORVA_FIS.LOCALIZACAO_BEM (
  ID_LOCALIZACAO_BEM       NUMBER(12) NOT NULL,
  SEQUENCIAL_ITEM_ENTRADA  NUMBER(12),
  ID_BEM                   NUMBER(12),
  -- the cost object that receives units of the item and how many
  CODIGO_OBJETO_CUSTO      NUMBER(10),
  QUANTIDADE               NUMBER(15,4),
  CONSTRAINT PK_LOCALIZACAO_BEM PRIMARY KEY (ID_LOCALIZACAO_BEM)
);

-- Brands of assets.
CREATE TABLE KORVA_FIS.MARCA_BEM (
  ID_MARCA_BEM      NUMBER(12) NOT NULL,
  CODIGO_MARCA_BEM  NUMBER(10),
  DESCRICAO         VARCHAR2(100),
  CONSTRAINT PK_MARCA_BEM PRIMARY KEY (ID_MARCA_BEM)
);

-- The receipt queue: electronic documents addressed to a company, one row
-- per key; ORIGEM_XML 'A' from the distribution process, 'M' imported by hand.
CREATE TABLE KORVA_FIS.MDE_CONSULTARETORNO (
  ID_MDECONSULTARETORNO       NUMBER(12) NOT NULL,
  ARQUIVO_XML_INVALIDO        CHAR(1) DEFAULT 'N',
  CHAVE                       VARCHAR2(44),
  CHAVE_IMPORTADAMANUAL       CHAR(1) DEFAULT 'N',
  CIENCIAOPERACAO_CONFIRMADA  CHAR(1) DEFAULT 'N',
  CNPJ_EMITENTE               VARCHAR2(18),
  CODIGO_EMPRESA              NUMBER(4),
  DATA_HORA_CRIACAO           DATE,
  DHEMI                       DATE,
  HANDLE                      VARCHAR2(40),
  ID_MDECONSULTAREALIZADA     NUMBER(12),
  IGNORAR_IMPORTACAO          NUMBER(1) DEFAULT 0,
  NNF                         NUMBER(10),
  NOME_EMITENTE               VARCHAR2(100),
  NSU                         VARCHAR2(15),
  ORIGEM_XML                  CHAR(1) DEFAULT 'A',
  SERIE                       VARCHAR2(3),
  SITUACAO_NFE                VARCHAR2(20),
  TIPO_CONSULTA               VARCHAR2(3),
  VALOR_TOTAL                 NUMBER(15,2),
  WEBSERVICE_RETORNO          VARCHAR2(4000),
  XML_DOWNLOAD                CHAR(1) DEFAULT 'N',
  XML_EXPORTADO               CHAR(1) DEFAULT 'N',
  CONSTRAINT PK_MDE_CONSULTARETORNO PRIMARY KEY (ID_MDECONSULTARETORNO)
);
-- The register reads a queued document's situation by its key for every
-- invoice it lists; the queue filters a company's documents.
CREATE INDEX KORVA_FIS.IX_MDE_CONSULTARETORNO_CHAVE ON KORVA_FIS.MDE_CONSULTARETORNO (CHAVE);
CREATE INDEX KORVA_FIS.IX_MDE_CONSULTARETORNO_EMPRESA ON KORVA_FIS.MDE_CONSULTARETORNO (CODIGO_EMPRESA, DHEMI);

-- The full XML of a queued key (a CLOB of the whole document text).
CREATE TABLE KORVA_FIS.MDE_XMLNFE (
  ID_XMLNFE              NUMBER(12) NOT NULL,
  ARQUIVO_XML            CLOB,
  ARQUIVO_ZIP_NOME       VARCHAR2(200),
  CHAVE                  VARCHAR2(44),
  ID_MDECONSULTARETORNO  NUMBER(12),
  TIPO_CONSULTA          VARCHAR2(3),
  CONSTRAINT PK_MDE_XMLNFE PRIMARY KEY (ID_XMLNFE)
);

-- Electronic cargo manifests (MDF-e) of the company: SITUACAO_FECHAMENTO
-- 'F' once typed in full; SITUACAO_MDFE the e-document situation; the
-- issuer, the four vehicles (1 the traction unit), the totals, and the
-- load (SEQUENCIAL_ROMANEIO) or trip (ID_CTE_VIAGEM) the manifest covers.
CREATE TABLE KORVA_FIS.MDFE (
  ID_MDFE                         NUMBER(12) NOT NULL,
  CODIGO_EMPRESA                  NUMBER(12),
  SITUACAO_FECHAMENTO             VARCHAR2(60),
  SITUACAO_MDFE                   VARCHAR2(60),
  EMITENTE_UF_CODIGO_IBGE         NUMBER(12),
  TIPO_AMBIENTE                   NUMBER(12),
  TIPO_EMITENTE                   NUMBER(12),
  MODELO_ID_DOCUMENTO             NUMBER(12),
  MODELO_CODIGO_DOCUMENTO         VARCHAR2(60),
  SERIE                           VARCHAR2(60),
  NUMERO_MDFE                     NUMBER(12),
  DATA_EMISSAO                    DATE,
  DATA_SAIDA                      DATE,
  CHAVE_ACESSO_DIGITO             NUMBER(12),
  MODALIDADE_TRANSPORTE           NUMBER(12),
  FORMA_EMISSAO                   NUMBER(12),
  PROCESSO_EMISSAO                NUMBER(12),
  PROCESSO_EMISSAO_VERSAO         VARCHAR2(60),
  CHAVE_ACESSO                    VARCHAR2(44),
  UF_CARREGAMENTO_INICIAL         VARCHAR2(60),
  UF_CARREGAMENTO_INICIAL_CODIGO  NUMBER(12),
  UF_DESCARREGAMENTO_FINAL        VARCHAR2(60),
  UF_DESCARREGAMENTO_FINAL_COD    NUMBER(12),
  EMITENTE_ID_ENTIDADE            NUMBER(12),
  EMITENTE_CNPJ                   VARCHAR2(60),
  EMITENTE_INSCRICAO_ESTADUAL     VARCHAR2(60),
  EMITENTE_RAZAO_SOCIAL           VARCHAR2(100),
  EMITENTE_NOME_FANTASIA          VARCHAR2(100),
  EMITENTE_ENDERECO               VARCHAR2(100),
  EMITENTE_ENDERECO_NUMERO        VARCHAR2(60),
  EMITENTE_COMPLEMENTO            VARCHAR2(60),
  EMITENTE_BAIRRO                 VARCHAR2(60),
  EMITENTE_MUNICIPIO_ID           NUMBER(12),
  EMITENTE_MUNICIPIO_CODIGO       NUMBER(12),
  EMITENTE_MUNICIPIO_NOME         VARCHAR2(100),
  EMITENTE_CEP                    VARCHAR2(60),
  EMITENTE_UF                     VARCHAR2(60),
  EMITENTE_FONE                   VARCHAR2(60),
  EMITENTE_EMAIL                  VARCHAR2(100),
  TOTAL_QUANTIDADE_CTE            NUMBER(12),
  TOTAL_QUANTIDADE_CT             NUMBER(12),
  TOTAL_QUANTIDADE_NFE            NUMBER(12),
  TOTAL_QUANTIDADE_NF             NUMBER(12),
  TOTAL_VALOR_MERCADORIA_TRANSP   NUMBER(15,4),
  TOTAL_UNIDADE_MEDIDA_CARGA      VARCHAR2(60),
  TOTAL_PESO_BRUTO_CARGA          NUMBER(15,4),
  INFORMACAO_FISCO                VARCHAR2(2000),
  INFORMACAO_COMPLEMENTAR         VARCHAR2(2000),
  EMITENTE_RNTRC                  VARCHAR2(60),
  CIOT                            VARCHAR2(60),
  VEICULO1_CODIGO                 NUMBER(12),
  VEICULO1_PLACA                  VARCHAR2(60),
  VEICULO1_TARA                   NUMBER(12),
  VEICULO1_CAPACIDADEKG           NUMBER(12),
  VEICULO1_CAPACIDADEM3           NUMBER(12),
  VEICULO1_UF                     VARCHAR2(60),
  VEICULO1_TIPO_RODADO            VARCHAR2(60),
  VEICULO1_TIPO_CARROCERIA        VARCHAR2(60),
  VEICULO1_OUTRO_PROPRIETARIO     VARCHAR2(60),
  VEICULO1_PROPRIETARIO_ID_ENT    NUMBER(12),
  VEICULO1_PROPRIETARIO_RNTC      VARCHAR2(60),
  VEICULO1_PROPRIETARIO_TIPO      VARCHAR2(60),
  VEICULO1_PROPRIETARIO_UF        VARCHAR2(60),
  VEICULO1_PROPRIETARIO_CPF_CNPJ  VARCHAR2(60),
  VEICULO1_PROPRIETARIO_NOME      VARCHAR2(100),
  VEICULO1_PROPRIETARIO_IE        VARCHAR2(60),
  VEICULO2_CODIGO                 NUMBER(12),
  VEICULO2_PLACA                  VARCHAR2(60),
  VEICULO2_TARA                   NUMBER(12),
  VEICULO2_CAPACIDADEKG           NUMBER(12),
  VEICULO2_CAPACIDADEM3           NUMBER(12),
  VEICULO2_UF                     VARCHAR2(60),
  VEICULO2_TIPO_RODADO            VARCHAR2(60),
  VEICULO2_TIPO_CARROCERIA        VARCHAR2(60),
  VEICULO2_OUTRO_PROPRIETARIO     VARCHAR2(60),
  VEICULO2_PROPRIETARIO_ID_ENT    NUMBER(12),
  VEICULO2_PROPRIETARIO_RNTC      VARCHAR2(60),
  VEICULO2_PROPRIETARIO_TIPO      VARCHAR2(60),
  VEICULO2_PROPRIETARIO_UF        VARCHAR2(60),
  VEICULO2_PROPRIETARIO_CPF_CNPJ  VARCHAR2(60),
  VEICULO2_PROPRIETARIO_NOME      VARCHAR2(100),
  VEICULO2_PROPRIETARIO_IE        VARCHAR2(60),
  VEICULO3_CODIGO                 NUMBER(12),
  VEICULO3_PLACA                  VARCHAR2(60),
  VEICULO3_TARA                   NUMBER(12),
  VEICULO3_CAPACIDADEKG           NUMBER(12),
  VEICULO3_CAPACIDADEM3           NUMBER(12),
  VEICULO3_UF                     VARCHAR2(60),
  VEICULO3_TIPO_RODADO            VARCHAR2(60),
  VEICULO3_TIPO_CARROCERIA        VARCHAR2(60),
  VEICULO3_OUTRO_PROPRIETARIO     VARCHAR2(60),
  VEICULO3_PROPRIETARIO_ID_ENT    NUMBER(12),
  VEICULO3_PROPRIETARIO_RNTC      VARCHAR2(60),
  VEICULO3_PROPRIETARIO_TIPO      VARCHAR2(60),
  VEICULO3_PROPRIETARIO_UF        VARCHAR2(60),
  VEICULO3_PROPRIETARIO_CPF_CNPJ  VARCHAR2(60),
  VEICULO3_PROPRIETARIO_NOME      VARCHAR2(100),
  VEICULO3_PROPRIETARIO_IE        VARCHAR2(60),
  VEICULO4_CODIGO                 NUMBER(12),
  VEICULO4_PLACA                  VARCHAR2(60),
  VEICULO4_TARA                   NUMBER(12),
  VEICULO4_CAPACIDADEKG           NUMBER(12),
  VEICULO4_CAPACIDADEM3           NUMBER(12),
  VEICULO4_UF                     VARCHAR2(60),
  VEICULO4_TIPO_RODADO            VARCHAR2(60),
  VEICULO4_TIPO_CARROCERIA        VARCHAR2(60),
  VEICULO4_OUTRO_PROPRIETARIO     VARCHAR2(60),
  VEICULO4_PROPRIETARIO_ID_ENT    NUMBER(12),
  VEICULO4_PROPRIETARIO_RNTC      VARCHAR2(60),
  VEICULO4_PROPRIETARIO_TIPO      VARCHAR2(60),
  VEICULO4_PROPRIETARIO_UF        VARCHAR2(60),
  VEICULO4_PROPRIETARIO_CPF_CNPJ  VARCHAR2(60),
  VEICULO4_PROPRIETARIO_NOME      VARCHAR2(100),
  VEICULO4_PROPRIETARIO_IE        VARCHAR2(60),
  SEQUENCIAL_CATEGORIA_PEDIDO     NUMBER(12),
  SEQUENCIAL_ROMANEIO             NUMBER(12),
  DATA_CRIACAO                    DATE,
  USUARIO_CRIACAO                 VARCHAR2(60),
  DATA_CANCELAMENTO               DATE,
  USUARIO_CANCELAMENTO            VARCHAR2(60),
  DATA_AUTORIZACAO                DATE,
  USUARIO_TRANSMISSAO             VARCHAR2(60),
  NUMERO_PROTOCOLO                VARCHAR2(20),
  ID_CTE_VIAGEM                   NUMBER(12),
  NUMERO_DOCUMENTO                NUMBER(10),
  -- what the send writes: the TX2 text and the authorised XML, the form
  -- (1 normal, 2 contingency) with the contingency's date and reason, the
  -- closing's date, protocol and user, the cancellation's XML
  TIPO_TRANSPORTADOR              VARCHAR2(3),
  TIPO_CARGA                      NUMBER(2),
  PRODUTO_PREDOMINANTE            VARCHAR2(120),
  CEAN                            VARCHAR2(14),
  ID_CLASSIFICACAO_FISCAL         NUMBER(10),
  CEP_INICIAL                     VARCHAR2(10),
  CEP_FINAL                       VARCHAR2(10),
  CONTINGENCIA_DATA               DATE,
  CONTINGENCIA_JUSTIFICATIVA      VARCHAR2(255),
  ARQUIVO_TX2                     CLOB,
  ARQUIVO_MDFE                    CLOB,
  XML_CANCELAMENTO                CLOB,
  DATA_ENCERRAMENTO               DATE,
  NUMERO_PROTOCOLO_ENCERRAMENTO   VARCHAR2(20),
  USUARIO_ENCERRAMENTO            VARCHAR2(60),
  -- the cancellation event's protocol and the user's justification
  NUMERO_PROTOCOLO_CANCELAMENTO   VARCHAR2(20),
  JUSTIFICATIVA_CANCELAMENTO      VARCHAR2(255),
  CONSTRAINT PK_MDFE PRIMARY KEY (ID_MDFE)
);

-- The insurance of a manifest's cargo (RESPONSAVEL_SEGURO 1 or 4 the
-- issuer, 2 or 5 the contracting party) and its endorsements.
CREATE TABLE KORVA_FIS.MDFE_SEGURO (
  ID_MDFE_SEGURO      NUMBER(12) NOT NULL,
  ID_MDFE             NUMBER(12),
  RESPONSAVEL_SEGURO  NUMBER(1),
  CNPJ_RESPONSAVEL    VARCHAR2(14),
  NOME_SEGURADORA     VARCHAR2(30),
  CNPJ_SEGURADORA     VARCHAR2(14),
  NUMERO_APOLICE      VARCHAR2(20),
  CONSTRAINT PK_MDFE_SEGURO PRIMARY KEY (ID_MDFE_SEGURO)
);

CREATE TABLE KORVA_FIS.MDFE_SEGURO_AVERBACAO (
  ID_MDFE_SEGURO_AVERBACAO  NUMBER(12) NOT NULL,
  ID_MDFE_SEGURO            NUMBER(12),
  NUMERO_AVERBACAO          VARCHAR2(40),
  CONSTRAINT PK_MDFE_SEGURO_AVERBACAO PRIMARY KEY (ID_MDFE_SEGURO_AVERBACAO)
);

-- The road transport of a manifest: the CIOT codes, the contracting
-- parties, the drivers, the seals, the toll vouchers, the loading places
-- and the states on the route.
CREATE TABLE KORVA_FIS.MDFE_CIOT (
  ID_MDFE_CIOT           NUMBER(12) NOT NULL,
  ID_MDFE                NUMBER(12),
  REGISTRO_CIOT          VARCHAR2(12),
  CNPJ_RESPONSAVEL_CIOT  VARCHAR2(14),
  CONSTRAINT PK_MDFE_CIOT PRIMARY KEY (ID_MDFE_CIOT)
);

CREATE TABLE KORVA_FIS.MDFE_CONTRATANTE (
  ID_MDFE_CONTRATANTE    NUMBER(12) NOT NULL,
  ID_MDFE                NUMBER(12),
  CPF_CONTRATANTE        VARCHAR2(11),
  CNPJ_CONTRATANTE       VARCHAR2(14),
  NOME_CONTRATANTE       VARCHAR2(60),
  ID_ESTRANGEIRO         VARCHAR2(20),
  NUMERO_CONTRATO        VARCHAR2(20),
  VALOR_GLOBAL_CONTRATO  NUMBER(15,2),
  CONSTRAINT PK_MDFE_CONTRATANTE PRIMARY KEY (ID_MDFE_CONTRATANTE)
);

CREATE TABLE KORVA_FIS.MDFE_LACRE (
  ID_MDFE_LACRE  NUMBER(12) NOT NULL,
  ID_MDFE        NUMBER(12),
  LACRE          VARCHAR2(60),
  CONSTRAINT PK_MDFE_LACRE PRIMARY KEY (ID_MDFE_LACRE)
);

CREATE TABLE KORVA_FIS.MDFE_LOCAL_CARREGAMENTO (
  ID_MDFE_LOCAL_CARREGAMENTO  NUMBER(12) NOT NULL,
  ID_MDFE                     NUMBER(12),
  MUNICIPIO_CODIGO            NUMBER(7),
  MUNICIPIO_NOME              VARCHAR2(100),
  CONSTRAINT PK_MDFE_LOCAL_CARREGAMENTO PRIMARY KEY (ID_MDFE_LOCAL_CARREGAMENTO)
);

CREATE TABLE KORVA_FIS.MDFE_MOTORISTA (
  ID_MDFE_MOTORISTA  NUMBER(12) NOT NULL,
  ID_MDFE            NUMBER(12),
  NOME               VARCHAR2(60),
  CPF                VARCHAR2(11),
  -- the driver's entity, for a driver included after the authorisation
  ID_ENTIDADE        NUMBER(12),
  CONSTRAINT PK_MDFE_MOTORISTA PRIMARY KEY (ID_MDFE_MOTORISTA)
);

-- The freight payments of a manifest (TIPO_PAGAMENTO 0 in cash, 1 in
-- instalments), their components and instalments.
CREATE TABLE KORVA_FIS.MDFE_PAGAMENTO_FRETE (
  ID_MDFE_PAGAMENTO_FRETE         NUMBER(12) NOT NULL,
  ID_MDFE                         NUMBER(12),
  ID_RESPONSAVEL_PAGAMENTO        NUMBER(12),
  VALOR_CONTRATO                  NUMBER(15,2),
  TRANSPORTE_ALTO_DESEMPENHO      NUMBER(1),
  TIPO_PAGAMENTO                  NUMBER(1),
  CHAVE_PIX                       VARCHAR2(60),
  CODIGO_BANCO                    VARCHAR2(5),
  AGENCIA                         VARCHAR2(10),
  DIGITO_AGENCIA                  VARCHAR2(2),
  CNPJ_EPEF                       VARCHAR2(14),
  VALOR_ADIANTAMENTO              NUMBER(15,2),
  PERMITE_ANTECIPAR_ADIANTAMENTO  NUMBER(1),
  ANTECIPACAO_PARCELA             NUMBER(1),
  CONSTRAINT PK_MDFE_PAGAMENTO_FRETE PRIMARY KEY (ID_MDFE_PAGAMENTO_FRETE)
);

CREATE TABLE KORVA_FIS.MDFE_COMPONENTES_PAG_FRETE (
  ID_MDFE_COMPONENTES_PAG_FRETE  NUMBER(12) NOT NULL,
  ID_MDFE_PAGAMENTO_FRETE        NUMBER(12),
  TIPO_COMPONENTE                NUMBER(2),
  VALOR_COMPONENTE               NUMBER(15,2),
  CONSTRAINT PK_MDFE_COMPONENTES_PAG_FRETE PRIMARY KEY (ID_MDFE_COMPONENTES_PAG_FRETE)
);

CREATE TABLE KORVA_FIS.MDFE_PAGAMENTO_PRAZO (
  ID_MDFE_PAGAMENTO_PRAZO  NUMBER(12) NOT NULL,
  ID_MDFE_PAGAMENTO_FRETE  NUMBER(12),
  DATA_VENCIMENTO          DATE,
  VALOR_CONTRATO           NUMBER(15,2),
  CONSTRAINT PK_MDFE_PAGAMENTO_PRAZO PRIMARY KEY (ID_MDFE_PAGAMENTO_PRAZO)
);

CREATE TABLE KORVA_FIS.MDFE_UF_PERCURSO (
  ID_MDFE_UF_PERCURSO  NUMBER(12) NOT NULL,
  ID_MDFE              NUMBER(12),
  UF                   VARCHAR2(2),
  CONSTRAINT PK_MDFE_UF_PERCURSO PRIMARY KEY (ID_MDFE_UF_PERCURSO)
);

CREATE TABLE KORVA_FIS.MDFE_VALE_PEDAGIO (
  ID_MDFE_VALE_PEDAGIO           NUMBER(12) NOT NULL,
  ID_MDFE                        NUMBER(12),
  VALE_PEDAGIO_FORNECEDOR_CNPJ   VARCHAR2(14),
  VALE_PEDAGIO_RESPONSAVEL_CNPJ  VARCHAR2(14),
  VALE_PEDAGIO_NUM_COMPROVANTE   VARCHAR2(20),
  VALOR                          NUMBER(15,2),
  TIPO                           VARCHAR2(2),
  COMBINACAO_VEICULAR            NUMBER(2),
  CONSTRAINT PK_MDFE_VALE_PEDAGIO PRIMARY KEY (ID_MDFE_VALE_PEDAGIO)
);

-- Freight modalities of the NF-e layout (modFrete): 0 issuer, 1 recipient,
-- 2 third party, 3 and 4 own transport, 9 none.
-- The NF-e or CT-e each manifest carries; an NF-e or CT-e in a manifest that
-- is not in typing ('D') nor cancelled ('C') cannot be cancelled.
CREATE TABLE KORVA_FIS.MDFE_DOCUMENTO (
  ID_MDFE_DOCUMENTO  NUMBER(12) NOT NULL,
  ID_MDFE            NUMBER(12),
  ID_NOTA_FISCAL     NUMBER(12),
  ID_CTE             NUMBER(12),
  -- MODELO_TIPO 1 CT-e, 2 CT, 3 NF-e, 4 NF; the city it is unloaded in
  -- and, for a document outside the system, its own data
  MODELO_TIPO                   NUMBER(1),
  MUNICIPIO_DESCARREGAMENTO_ID  NUMBER(10),
  CHAVE_ACESSO                  VARCHAR2(44),
  NUMERO_DOCUMENTO              NUMBER(12),
  SERIE                         VARCHAR2(3),
  DATA_EMISSAO                  DATE,
  VALOR_TOTAL_CARGA             NUMBER(15,2),
  EMITENTE_CNPJ                 VARCHAR2(14),
  EMITENTE_PIN_SUFRAMA          VARCHAR2(9),
  -- the recipient of a document outside the system, who gets the manifest's mail
  DESTINATARIO_ID_ENTIDADE      NUMBER(12),
  CONSTRAINT PK_MDFE_DOCUMENTO PRIMARY KEY (ID_MDFE_DOCUMENTO)
);

CREATE TABLE KORVA_FIS.MODALIDADE_FRETE_NFE (
  CODIGO     NUMBER(1) NOT NULL,
  DESCRICAO  VARCHAR2(200),
  CONSTRAINT PK_MODALIDADE_FRETE_NFE PRIMARY KEY (CODIGO)
);

-- Fiscal document models (55 NF-e, 57 CT-e, 01 printed invoice ...).
CREATE TABLE KORVA_FIS.MODELO_DOCUMENTO_EFD (
  ID_MODELO_DOCUMENTO_EFD  NUMBER(10) NOT NULL,
  CODIGO_MODELO_DOCUMENTO  VARCHAR2(2),
  DESCRICAO                VARCHAR2(100),
  ELETRONICO               NUMBER(1) DEFAULT 0,
  ESPECIE_PADRAO           VARCHAR2(5),
  FORMATO_SERIE            VARCHAR2(10),
  SERIE_PADRAO             NUMBER(3),
  CONSTRAINT PK_MODELO_DOCUMENTO_EFD PRIMARY KEY (ID_MODELO_DOCUMENTO_EFD)
);

-- Models of assets within a brand.
CREATE TABLE KORVA_FIS.MODELO_BEM (
  ID_MODELO_BEM      NUMBER(12) NOT NULL,
  ID_MARCA_BEM       NUMBER(12),
  CODIGO_MODELO_BEM  NUMBER(10),
  DESCRICAO          VARCHAR2(100),
  CONSTRAINT PK_MODELO_BEM PRIMARY KEY (ID_MODELO_BEM)
);

-- Countries; CODIGO_PAIS is the country code the country rules test.
CREATE TABLE KORVA_FIS.PAIS (
  ID_PAIS      NUMBER(6) NOT NULL,
  CODIGO_PAIS  NUMBER(4),
  NOME         VARCHAR2(60),
  CONSTRAINT PK_PAIS PRIMARY KEY (ID_PAIS)
);

-- The tax types each country uses.
CREATE TABLE KORVA_FIS.PAIS_TIPO_IMPOSTO (
  ID_PAIS              NUMBER(6) NOT NULL,
  CODIGO_TIPO_IMPOSTO  NUMBER(4) NOT NULL,
  CONSTRAINT PK_PAIS_TIPO_IMPOSTO PRIMARY KEY (ID_PAIS, CODIGO_TIPO_IMPOSTO)
);

-- PIS/COFINS credit bases, and the CFOPs each one may be used with.
CREATE TABLE KORVA_FIS.BASE_CREDITO_CFOP (
  CODIGO_BASE_CREDITO       NUMBER(4) NOT NULL,
  CODIGO_NATUREZA_OPERACAO  NUMBER(6) NOT NULL,
  CONSTRAINT PK_BASE_CREDITO_CFOP PRIMARY KEY (CODIGO_BASE_CREDITO, CODIGO_NATUREZA_OPERACAO)
);

CREATE TABLE KORVA_FIS.BASE_CREDITO_PIS_COFINS (
  CODIGO_BASE_CREDITO  NUMBER(4) NOT NULL,
  DESCRICAO            VARCHAR2(200),
  CONSTRAINT PK_BASE_CREDITO_PIS_COFINS PRIMARY KEY (CODIGO_BASE_CREDITO)
);

-- Entry-tax rules of ICMS: the CFOP, CST, rates and cost flags an item takes
-- by category, states, establishment nature and framework and fiscal
-- classification (0 or null selectors serve any value), within a validity
-- window (null bounds are open).
CREATE TABLE KORVA_FIS.PARAMETRO_IMP_ENT_ICMS (
  ID_PARAMETRO_IMP_ENT_ICMS       NUMBER(12) NOT NULL,
  SEQUENCIAL_CATEGORIA_ENTRADA    NUMBER(10) NOT NULL,
  UF_ORIGEM                       VARCHAR2(2),
  UF_DESTINO                      VARCHAR2(2),
  NATUREZA_ESTABELECIMENTO        NUMBER(1),
  ENQUADRAMENTO_ESTABELECIMENTO   NUMBER(1),
  DATA_INICIAL                    DATE,
  DATA_FINAL                      DATE,
  CODIGO_NATUREZA_OPERACAO        NUMBER(6),
  CODIGO_SITUACAO_TRIBUTARIA      VARCHAR2(4),
  ALIQUOTA                        NUMBER(7,4),
  ALIQUOTA_REDUCAO                NUMBER(7,4),
  PERC_ST_INTERNO                 NUMBER(7,4),
  PERC_ST_MVA                     NUMBER(7,4),
  PERC_ST_REDUCAO                 NUMBER(7,4),
  ALIQUOTA_DIFERIMENTO            NUMBER(7,4),
  USUARIO_CRIACAO                 VARCHAR2(30),
  DATA_CRIACAO                    DATE,
  USUARIO_ALTERACAO               VARCHAR2(30),
  DATA_ALTERACAO                  DATE,
  ID_CLASSIFICACAO_FISCAL         NUMBER(10),
  ALIQUOTA_DIFERENCIAL            NUMBER(7,4),
  CREDITA_ICMS                    NUMBER(1),
  CREDITA_ICMS_ST                 NUMBER(1),
  CREDITA_DIFERENCIAL_ALIQUOTA    NUMBER(1),
  FORMATO_ICMS_ST_RETIDO          NUMBER(1),
  ALIQUOTA_ORIGEM                 NUMBER(7,4),
  ALIQUOTA_ICMS_INTERNO           NUMBER(7,4),
  DIFAL_FORMA_CALCULO             CHAR(1),
  MOTIVO_REDUCAO_AD_REM           NUMBER(2),
  ALIQUOTA_AD_REM_ICMS_RET_ANT    NUMBER(9,4),
  ALIQUOTA_DESTINO                NUMBER(7,4),
  CONSTRAINT PK_PARAMETRO_IMP_ENT_ICMS PRIMARY KEY (ID_PARAMETRO_IMP_ENT_ICMS)
);
-- The lookups always give the category and the states, and read the rules
-- of the item's fiscal classification and those without one; the index
-- also holds what ranks a rule (its selectors, validity and key), so that
-- only the chosen rule's row is read.
CREATE INDEX KORVA_FIS.IX_PARAMETRO_IMP_ENT_ICMS_CAT ON KORVA_FIS.PARAMETRO_IMP_ENT_ICMS
  (SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, ID_CLASSIFICACAO_FISCAL, NATUREZA_ESTABELECIMENTO,
   ENQUADRAMENTO_ESTABELECIMENTO, DATA_INICIAL, DATA_FINAL, ID_PARAMETRO_IMP_ENT_ICMS);

-- Entry-tax rules of IPI by category, fiscal classification and supplier entity.
CREATE TABLE KORVA_FIS.PARAMETRO_IMP_ENT_IPI (
  ID_PARAMETRO_IMP_ENT_IPI        NUMBER(12) NOT NULL,
  SEQUENCIAL_CATEGORIA_ENTRADA    NUMBER(10) NOT NULL,
  ID_ENTIDADE                     NUMBER(12),
  DATA_INICIAL                    DATE,
  DATA_FINAL                      DATE,
  CODIGO_SITUACAO_TRIBUTARIA      VARCHAR2(3),
  ALIQUOTA                        NUMBER(7,4),
  USUARIO_CRIACAO                 VARCHAR2(30),
  DATA_CRIACAO                    DATE,
  USUARIO_ALTERACAO               VARCHAR2(30),
  DATA_ALTERACAO                  DATE,
  ID_CLASSIFICACAO_FISCAL         NUMBER(10),
  CREDITA_IPI                     NUMBER(1),
  DEBITA_IPI                      NUMBER(1),
  CONSTRAINT PK_PARAMETRO_IMP_ENT_IPI PRIMARY KEY (ID_PARAMETRO_IMP_ENT_IPI)
);
CREATE INDEX KORVA_FIS.IX_PARAMETRO_IMP_ENT_IPI_CAT ON KORVA_FIS.PARAMETRO_IMP_ENT_IPI
  (SEQUENCIAL_CATEGORIA_ENTRADA, ID_CLASSIFICACAO_FISCAL, ID_ENTIDADE, DATA_INICIAL, DATA_FINAL,
   ID_PARAMETRO_IMP_ENT_IPI);

-- Entry-tax rules of PIS/COFINS by category, fiscal classification,
-- framework (1 legal person, 2 individual, 3 final consumer) and supplier entity.
CREATE TABLE KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (
  ID_PARAMETRO_IMP_ENT_PISCOFINS  NUMBER(12) NOT NULL,
  SEQUENCIAL_CATEGORIA_ENTRADA    NUMBER(10) NOT NULL,
  ENQUADRAMENTO_ESTABELECIMENTO   NUMBER(1),
  ID_ENTIDADE                     NUMBER(12),
  DATA_INICIAL                    DATE,
  DATA_FINAL                      DATE,
  CODIGO_BASE_CREDITO             NUMBER(4),
  CODIGO_TIPO_CREDITO             NUMBER(4),
  CODIGO_SITUACAO_TRIBUTARIA      VARCHAR2(3),
  ALIQUOTA_PIS                    NUMBER(9,4),
  ALIQUOTA_COFINS                 NUMBER(9,4),
  CREDITO_PRESUMIDO               NUMBER(7,4),
  USUARIO_CRIACAO                 VARCHAR2(30),
  DATA_CRIACAO                    DATE,
  USUARIO_ALTERACAO               VARCHAR2(30),
  DATA_ALTERACAO                  DATE,
  ID_CLASSIFICACAO_FISCAL         NUMBER(10),
  CREDITA_PIS                     NUMBER(1),
  CREDITA_COFINS                  NUMBER(1),
  CONSTRAINT PK_PARAMETRO_IMP_ENT_PISCOFINS PRIMARY KEY (ID_PARAMETRO_IMP_ENT_PISCOFINS)
);
CREATE INDEX KORVA_FIS.IX_PARAMETRO_IMP_ENT_PISCOF_CAT ON KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS
  (SEQUENCIAL_CATEGORIA_ENTRADA, ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO, ID_ENTIDADE,
   DATA_INICIAL, DATA_FINAL, ID_PARAMETRO_IMP_ENT_PISCOFINS);

-- The users allowed to reprint documents already printed (freight letters)
-- without the draft marks.
CREATE TABLE KORVA_FIS.PARAMETROS_USUARIO_2VIA (
  ID_PARAMETROS_USUARIO_2VIA  NUMBER(10) NOT NULL,
  USUARIO                     VARCHAR2(30),
  CONSTRAINT PK_PARAMETROS_USUARIO_2VIA PRIMARY KEY (ID_PARAMETROS_USUARIO_2VIA)
);

-- Accounting parameters by name (p$dias_emissao_titulo_avulso: how many
-- days back an other-expenses payable may be dated).
CREATE TABLE KORVA_FIS.PARAMETRO_CONTABIL (
  NOME     VARCHAR2(100) NOT NULL,
  VALOR_N  NUMBER,
  VALOR_C  VARCHAR2(400),
  CONSTRAINT PK_PARAMETRO_CONTABIL PRIMARY KEY (NOME)
);

-- The fiscal books' settings of a company; CAMINHO_BASE is the folder the
-- XML export writes under.
-- The company's VAT-retention settings: the voucher layout and the rates.
CREATE TABLE KORVA_FIS.PARAMETRO_RETENCAO_IVA (
  CODIGO_EMPRESA                  NUMBER(4) NOT NULL,
  ID_LAYOUT_COMPROVANTE_RETENCAO  NUMBER(10),
  RETENCAO_ALIQUOTA_5             NUMBER(5,2),
  RETENCAO_ALIQUOTA_10            NUMBER(5,2),
  CONSTRAINT PK_PARAMETRO_RETENCAO_IVA PRIMARY KEY (CODIGO_EMPRESA)
);

CREATE TABLE KORVA_FIS.PARAMETRO_LIVROS (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  CAMINHO_BASE    VARCHAR2(255),
  -- 1: the NF-e items carry the presumed-credit group
  ENVIA_GRUPO_CRED_PRESUMIDO_XML  NUMBER(1),
  CONSTRAINT PK_PARAMETRO_LIVROS PRIMARY KEY (CODIGO_EMPRESA)
);

-- Tax situation codes (CST) and their deferral and single-phase flags.
-- Administrative and judicial suspension processes of the REINF
-- social-security retention, per company, and their suspensions.
CREATE TABLE KORVA_FIS.REINF_PROCESSO (
  ID_REINF_PROCESSO     NUMBER(12) NOT NULL,
  NUMERO_PROCESSO       VARCHAR2(21),
  CODIGO_TIPO_PROCESSO  NUMBER(1),
  INICIO_VALIDADE       DATE,
  FIM_VALIDADE          DATE,
  CODIGO_EMPRESA        NUMBER(4),
  CONSTRAINT PK_REINF_PROCESSO PRIMARY KEY (ID_REINF_PROCESSO)
);

CREATE TABLE KORVA_FIS.REINF_PROCESSO_SUSPENSAO (
  ID_REINF_PROCESSO_SUSPENSAO  NUMBER(12) NOT NULL,
  ID_REINF_PROCESSO            NUMBER(12) NOT NULL,
  CODIGO_SUSPENSAO             VARCHAR2(14),
  CODIGO_INDICATIVO_SUSPENSAO  VARCHAR2(2),
  DATA_DECISAO                 DATE,
  CONSTRAINT PK_REINF_PROCESSO_SUSPENSAO PRIMARY KEY (ID_REINF_PROCESSO_SUSPENSAO)
);

-- REINF code lists: service classifications, suspension indicatives and process types.
CREATE TABLE KORVA_FIS.REINF_TABELA (
  TABELA     VARCHAR2(30) NOT NULL,
  CODIGO     VARCHAR2(10) NOT NULL,
  DESCRICAO  VARCHAR2(255),
  CONSTRAINT PK_REINF_TABELA PRIMARY KEY (TABELA, CODIGO)
);

-- The cargo insurers: whether CT-e are endorsed through the insurer's web
-- service (UTILIZA_WEB_SERVICE 1) and the client code, user and password
-- the service knows the company by.
CREATE TABLE KORVA_FIS.SEGURADORA (
  ID_SEGURADORA        NUMBER(10) NOT NULL,
  NOME                 VARCHAR2(100),
  CNPJ                 VARCHAR2(14),
  UTILIZA_WEB_SERVICE  NUMBER(1) DEFAULT 0,
  CODIGO_ATM           VARCHAR2(20),
  USUARIO_WEB_SERVICE  VARCHAR2(60),
  SENHA_WEB_SERVICE    VARCHAR2(60),
  -- 1: cancellations left pending are sent again, for CT-e issued at most
  -- NUMERO_DIA_ENVIO days ago
  BO_ENVIAR_AVERBACAO_PENDENTE  NUMBER(1) DEFAULT 0,
  NUMERO_DIA_ENVIO              NUMBER(4),
  CONSTRAINT PK_SEGURADORA PRIMARY KEY (ID_SEGURADORA)
);

CREATE TABLE KORVA_FIS.SITUACAO_TRIBUTARIA (
  CODIGO_SITUACAO_TRIBUTARIA  VARCHAR2(4) NOT NULL,
  DESCRICAO                   VARCHAR2(100),
  DIFERIMENTO                 NUMBER(1) DEFAULT 0,
  TRIBUTACAO_MONOFASICA       NUMBER(1) DEFAULT 0,
  CODIGO_TIPO_REDUCAO         NUMBER(2),
  CODIGO_TIPO_TRIBUTACAO      NUMBER(2),
  SUBSTITUICAO_TRIBUTARIA     NUMBER(1) DEFAULT 0,
  CODIGO_TIPO_DIFERIMENTO     NUMBER(2),
  CONSTRAINT PK_SITUACAO_TRIBUTARIA PRIMARY KEY (CODIGO_SITUACAO_TRIBUTARIA)
);

-- IPI and PIS/COFINS tax situation codes: OPERACAO 'E' entry, 'S' exit.
-- IBS/CBS tax situations of the tax reform.
CREATE TABLE KORVA_FIS.SITUACAO_TRIBUTARIA_IBSCBS (
  CODIGO_SIT_TRIBUTARIA_IBSCBS  VARCHAR2(3) NOT NULL,
  DESCRICAO                     VARCHAR2(255),
  APLICACAO                     VARCHAR2(60),
  TRIBUTACAO_MONOFASICA         VARCHAR2(1),
  CONSTRAINT PK_SITUACAO_TRIBUTARIA_IBSCBS PRIMARY KEY (CODIGO_SIT_TRIBUTARIA_IBSCBS)
);

CREATE TABLE KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (
  CODIGO_SITUACAO_TRIBUTARIA  VARCHAR2(3) NOT NULL,
  DESCRICAO                   VARCHAR2(100),
  OPERACAO                    CHAR(1),
  CODIGO_TIPO_TRIBUTACAO      NUMBER(2),
  TRIBUTADO_ALIQUOTA_ZERO     NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_SITUACAO_TRIBUTARIA_IPI PRIMARY KEY (CODIGO_SITUACAO_TRIBUTARIA)
);

CREATE TABLE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (
  CODIGO_SITUACAO_TRIBUTARIA  NUMBER(3) NOT NULL,
  DESCRICAO                   VARCHAR2(100),
  OPERACAO                    CHAR(1),
  CODIGO_TIPO_TRIBUTACAO      NUMBER(2),
  PERMITE_PESSOA_FISICA       NUMBER(1) DEFAULT 1,
  TRIBUTADO_ALIQUOTA_ZERO     NUMBER(1) DEFAULT 0,
  ALIQ_PIS_NAO_CUMULATIVO     NUMBER(7,4),
  ALIQ_COFINS_NAO_CUMULATIVO  NUMBER(7,4),
  ALIQ_PIS_CUMULATIVO         NUMBER(7,4),
  ALIQ_COFINS_CUMULATIVO      NUMBER(7,4),
  INCIDE_CUSTO_MEDIO          NUMBER(1),
  POSSUI_EXCECAO_BASE_PIS_COFINS  NUMBER(1),
  DEDUZ_ICMS_BASE_PIS         NUMBER(1),
  DEDUZ_ICMS_BASE_COFINS      NUMBER(1),
  DEDUZ_FECP_BASE_PIS         NUMBER(1),
  DEDUZ_FECP_BASE_COFINS      NUMBER(1),
  CONSTRAINT PK_SITUACAO_TRIBUTARIA_PIS_COF PRIMARY KEY (CODIGO_SITUACAO_TRIBUTARIA)
);


-- PIS/COFINS credit types, and the CFOPs each one may be used with.
CREATE TABLE KORVA_FIS.TIPO_CREDITO_CFOP (
  CODIGO_TIPO_CREDITO       NUMBER(4) NOT NULL,
  CODIGO_NATUREZA_OPERACAO  NUMBER(6) NOT NULL,
  CONSTRAINT PK_TIPO_CREDITO_CFOP PRIMARY KEY (CODIGO_TIPO_CREDITO, CODIGO_NATUREZA_OPERACAO)
);

CREATE TABLE KORVA_FIS.TIPO_CREDITO_PIS_COFINS (
  CODIGO_TIPO_CREDITO  NUMBER(4) NOT NULL,
  DESCRICAO            VARCHAR2(200),
  CONSTRAINT PK_TIPO_CREDITO_PIS_COFINS PRIMARY KEY (CODIGO_TIPO_CREDITO)
);

-- Taxes recorded apart from ICMS, IPI, PIS, COFINS and ISS ("Outros
-- Impostos" of an incoming invoice), per country (null: every country).
CREATE TABLE KORVA_FIS.TIPO_IMPOSTO (
  CODIGO_TIPO_IMPOSTO  NUMBER(4) NOT NULL,
  DESCRICAO            VARCHAR2(60),
  CODIGO_PAIS          NUMBER(5),
  ALIQUOTA_FIXA_IMP_RETENCAO  NUMBER(7,4),
  BASE_CALCULO_CUMULATIVA     NUMBER(1) DEFAULT 0,
  ENTRADA                     NUMBER(1) DEFAULT 1,
  INCLUIR_DIRF                NUMBER(1) DEFAULT 0,
  PERMITIR_TODAS_CATEGORIAS   NUMBER(1),
  RETENCAO_FONTE              NUMBER(1) DEFAULT 0,
  TIPO_ALIQUOTA_IMP_RETENCAO  CHAR(1),
  CONSIDERA_VALOR_FINANCEIRO  NUMBER(1),
  GERA_TITULO_PAGAR           NUMBER(1),
  -- the social-security retention of the REINF and its rates
  REINF_RETENCAO_PREVIDENCIARIA  NUMBER(1) DEFAULT 0,
  REINF_ALIQUOTA_PRINCIPAL       NUMBER(7,4),
  REINF_ALIQUOTA_CPRB            NUMBER(7,4),
  REINF_ALIQUOTA_15_ANOS         NUMBER(7,4),
  REINF_ALIQUOTA_20_ANOS         NUMBER(7,4),
  REINF_ALIQUOTA_25_ANOS         NUMBER(7,4),
  PERMITIR_ALIQUOTAS_DIVERSAS    NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_TIPO_IMPOSTO PRIMARY KEY (CODIGO_TIPO_IMPOSTO)
);

-- Companies configured to raise a payable for a retained tax type.
CREATE TABLE KORVA_FIS.TIPO_IMPOSTO_TITULO (
  CODIGO_TIPO_IMPOSTO  NUMBER(4) NOT NULL,
  CODIGO_EMPRESA       NUMBER(4) NOT NULL
);

-- The entry categories a tax type is limited to (PERMITIR_TODAS_CATEGORIAS 0).
CREATE TABLE KORVA_FIS.TIPO_IMPOSTO_CATEGORIA_ENTRADA (
  SEQUENCIAL_CATEGORIA_ENTRADA  NUMBER(10) NOT NULL,
  CODIGO_TIPO_IMPOSTO           NUMBER(4) NOT NULL,
  CONSTRAINT PK_TIPO_IMPOSTO_CATEGORIA_ENT PRIMARY KEY (SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_TIPO_IMPOSTO)
);

-- The withholding codes permitted for a tax type.
CREATE TABLE KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO (
  ID_TIPO_RETENCAO_IRRF  NUMBER(10) NOT NULL,
  CODIGO_TIPO_IMPOSTO    NUMBER(4) NOT NULL,
  CONSTRAINT PK_TIPO_IMPOSTO_RET_PERMITIDO PRIMARY KEY (ID_TIPO_RETENCAO_IRRF, CODIGO_TIPO_IMPOSTO)
);

-- The item types of the fiscal digital bookkeeping (EFD): goods for resale,
-- raw material, packaging, finished product...; a material names its type.
CREATE TABLE KORVA_FIS.TIPO_ITEM_EFD (
  ID_TIPO_ITEM_EFD  NUMBER(4) NOT NULL,
  CODIGO            VARCHAR2(2),
  DESCRICAO         VARCHAR2(60),
  CONSTRAINT PK_TIPO_ITEM_EFD PRIMARY KEY (ID_TIPO_ITEM_EFD)
);

-- Withholding (retention) codes of the annual withholding return.
CREATE TABLE KORVA_FIS.TIPO_RETENCAO_IRRF (
  ID_TIPO_RETENCAO_IRRF  NUMBER(10) NOT NULL,
  CODIGO_RETENCAO        NUMBER(6),
  DESCRICAO              VARCHAR2(200),
  CONSTRAINT PK_TIPO_RETENCAO_IRRF PRIMARY KEY (ID_TIPO_RETENCAO_IRRF)
);


-- The manifests with what the TX2 reads under the layout's own names.
CREATE OR REPLACE VIEW KORVA_FIS.V_MDFE AS
  SELECT M.*, M.EMITENTE_RNTRC RNTRC FROM KORVA_FIS.MDFE M;

-- The components of a freight payment of the MDF-e layout (tpComp).
CREATE OR REPLACE VIEW KORVA_FIS.V_TIPO_COMPONENTE_FRETE AS
  SELECT 1 CODIGO, 'Vale Pedágio' DESCRICAO FROM DUAL UNION ALL
  SELECT 2, 'Impostos, taxas e contribuições' FROM DUAL UNION ALL
  SELECT 3, 'Despesas (bancárias, meios de pagamento, outras)' FROM DUAL UNION ALL
  SELECT 99, 'Outros' FROM DUAL;

-- Connection types and tension groups of electricity invoices.
CREATE OR REPLACE VIEW KORVA_FIS.V_GRUPO_TENSAO AS
  SELECT 1 CODIGO, 'A1 - Alta tensão (230 kV ou mais)' DESCRICAO FROM DUAL UNION ALL
  SELECT 2, 'A2 - Alta tensão (88 a 138 kV)' FROM DUAL UNION ALL
  SELECT 3, 'A3 - Alta tensão (69 kV)' FROM DUAL UNION ALL
  SELECT 4, 'A3a - Alta tensão (30 a 44 kV)' FROM DUAL UNION ALL
  SELECT 5, 'A4 - Alta tensão (2,3 a 25 kV)' FROM DUAL UNION ALL
  SELECT 6, 'AS - Alta tensão subterrâneo' FROM DUAL UNION ALL
  SELECT 7, 'B1 - Residencial' FROM DUAL UNION ALL
  SELECT 8, 'B2 - Rural' FROM DUAL UNION ALL
  SELECT 9, 'B3 - Demais classes' FROM DUAL UNION ALL
  SELECT 10, 'B4 - Iluminação pública' FROM DUAL;

-- The REINF code lists as the screens read them.
CREATE OR REPLACE VIEW KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS AS
  SELECT CODIGO, DESCRICAO FROM KORVA_FIS.REINF_TABELA WHERE TABELA = 'CLASSIFICACAO_SERVICOS';

CREATE OR REPLACE VIEW KORVA_FIS.V_REINF_INDICATIVO_SUSPENSAO AS
  SELECT CODIGO, DESCRICAO FROM KORVA_FIS.REINF_TABELA WHERE TABELA = 'INDICATIVO_SUSPENSAO';

CREATE OR REPLACE VIEW KORVA_FIS.V_REINF_TIPO_PROCESSO AS
  SELECT 1 CODIGO, 'Administrativo' DESCRICAO FROM DUAL UNION ALL
  SELECT 2, 'Judicial' FROM DUAL;

CREATE OR REPLACE VIEW KORVA_FIS.V_TIPO_LIGACAO AS
  SELECT 1 CODIGO, 'Monofásico' DESCRICAO FROM DUAL UNION ALL
  SELECT 2, 'Bifásico' FROM DUAL UNION ALL
  SELECT 3, 'Trifásico' FROM DUAL;

-- Items of incoming invoices that enter the ICMS/IPI and the PIS/COFINS
-- assessments (items of invoices kept in the fiscal books).
-- The books' columns of operations without credit: an item whose ICMS (or
-- IPI) situation is of the exempt class (2) enters "Isentas" with its
-- operation value, one of the other class (3) "Outras".
CREATE OR REPLACE VIEW KORVA_FIS.V_NOTA_ENTRADA_ICMS AS
  SELECT I.SEQUENCIAL_NOTA_ENTRADA, I.SEQUENCIAL_ITEM_ENTRADA, N.CODIGO_EMPRESA, N.DATA_ENTRADA,
         CASE WHEN (SELECT MAX(ST.CODIGO_TIPO_TRIBUTACAO) FROM KORVA_FIS.SITUACAO_TRIBUTARIA ST
                     WHERE ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA) = 2
              THEN NVL(I.VALOR_TOTAL, 0) ELSE 0 END VALOR_ICMS_ISENTAS,
         CASE WHEN (SELECT MAX(ST.CODIGO_TIPO_TRIBUTACAO) FROM KORVA_FIS.SITUACAO_TRIBUTARIA ST
                     WHERE ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA) = 3
              THEN NVL(I.VALOR_TOTAL, 0) ELSE 0 END VALOR_ICMS_OUTRAS,
         CASE WHEN (SELECT MAX(SI.CODIGO_TIPO_TRIBUTACAO) FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SI
                     WHERE SI.CODIGO_SITUACAO_TRIBUTARIA = I.SITUACAO_TRIBUTARIA_IPI) = 2
              THEN NVL(I.VALOR_TOTAL, 0) ELSE 0 END VALOR_IPI_ISENTAS,
         CASE WHEN (SELECT MAX(SI.CODIGO_TIPO_TRIBUTACAO) FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SI
                     WHERE SI.CODIGO_SITUACAO_TRIBUTARIA = I.SITUACAO_TRIBUTARIA_IPI) = 3
              THEN NVL(I.VALOR_TOTAL, 0) ELSE 0 END VALOR_IPI_OUTRAS
    FROM KORVA_MAT.ITEM_ENTRADA I
   INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA;

-- The PIS/COFINS credit of each item split by the market of the revenue it
-- serves: taxed domestic (MI), untaxed domestic (NT) and export (EX). A
-- credit situation (50-56, 60-66) names its markets by its last digit; one
-- that serves several is apportioned by the company's revenue split of the
-- period (RATEIO_RECEITA_PIS_COFINS) and, without one, stays whole on the
-- first market it names. A situation without credit has none. COFINS follows
-- the PIS situation, as the item's check sets it.
CREATE OR REPLACE VIEW KORVA_FIS.V_NOTA_ENTRADA_PIS_COFINS AS
  SELECT P.SEQUENCIAL_NOTA_ENTRADA, P.SEQUENCIAL_ITEM_ENTRADA, P.CODIGO_EMPRESA, P.DATA_ENTRADA,
         ROUND(P.BASE_PIS * P.WM / P.W, 2) BASE_PIS_MI, ROUND(P.BASE_PIS * P.WN / P.W, 2) BASE_PIS_NT,
         ROUND(P.BASE_PIS * P.WE / P.W, 2) BASE_PIS_EX,
         ROUND(P.VALOR_PIS * P.WM / P.W, 2) VALOR_PIS_MI, ROUND(P.VALOR_PIS * P.WN / P.W, 2) VALOR_PIS_NT,
         ROUND(P.VALOR_PIS * P.WE / P.W, 2) VALOR_PIS_EX,
         ROUND(P.BASE_COFINS * P.WM / P.W, 2) BASE_COFINS_MI, ROUND(P.BASE_COFINS * P.WN / P.W, 2) BASE_COFINS_NT,
         ROUND(P.BASE_COFINS * P.WE / P.W, 2) BASE_COFINS_EX,
         ROUND(P.VALOR_COFINS * P.WM / P.W, 2) VALOR_COFINS_MI, ROUND(P.VALOR_COFINS * P.WN / P.W, 2) VALOR_COFINS_NT,
         ROUND(P.VALOR_COFINS * P.WE / P.W, 2) VALOR_COFINS_EX
    FROM (SELECT M.*, CASE WHEN M.WM + M.WN + M.WE > 0 THEN M.WM + M.WN + M.WE ELSE 1 END W
            FROM (SELECT K.SEQUENCIAL_NOTA_ENTRADA, K.SEQUENCIAL_ITEM_ENTRADA, K.CODIGO_EMPRESA, K.DATA_ENTRADA,
                         K.BASE_PIS, K.VALOR_PIS, K.BASE_COFINS, K.VALOR_COFINS,
                         CASE WHEN K.MI = 0 THEN 0 WHEN K.MI + K.NT + K.EX = 1 THEN 1
                              ELSE NVL(R.PERCENTUAL_MI, 1) END WM,
                         CASE WHEN K.NT = 0 THEN 0 WHEN K.MI + K.NT + K.EX = 1 THEN 1
                              ELSE NVL(R.PERCENTUAL_NT, 1 - K.MI) END WN,
                         CASE WHEN K.EX = 0 THEN 0 WHEN K.MI + K.NT + K.EX = 1 THEN 1
                              ELSE NVL(R.PERCENTUAL_EX, CASE WHEN K.MI + K.NT > 0 THEN 0 ELSE 1 END) END WE
                    FROM (SELECT C.*,
                                 CASE WHEN C.D IN (0, 3, 4, 6) THEN 1 ELSE 0 END MI,
                                 CASE WHEN C.D IN (1, 3, 5, 6) THEN 1 ELSE 0 END NT,
                                 CASE WHEN C.D IN (2, 4, 5, 6) THEN 1 ELSE 0 END EX
                            FROM (SELECT I.SEQUENCIAL_NOTA_ENTRADA, I.SEQUENCIAL_ITEM_ENTRADA, N.CODIGO_EMPRESA,
                                         N.DATA_ENTRADA, NVL(I.BASE_CALCULO_PIS, 0) BASE_PIS,
                                         NVL(I.VALOR_PIS_NFE, 0) VALOR_PIS, NVL(I.BASE_CALCULO_COFINS, 0) BASE_COFINS,
                                         NVL(I.VALOR_COFINS_NFE, 0) VALOR_COFINS,
                                         CASE WHEN I.SITUACAO_TRIBUTARIA_PIS BETWEEN 50 AND 56
                                                OR I.SITUACAO_TRIBUTARIA_PIS BETWEEN 60 AND 66
                                              THEN MOD(I.SITUACAO_TRIBUTARIA_PIS, 10) ELSE -1 END D
                                    FROM KORVA_MAT.ITEM_ENTRADA I
                                   INNER JOIN KORVA_MAT.NOTA_ENTRADA N
                                      ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA) C) K
                    LEFT JOIN KORVA_FIS.RATEIO_RECEITA_PIS_COFINS R
                      ON R.CODIGO_EMPRESA = K.CODIGO_EMPRESA
                     AND TRUNC(K.DATA_ENTRADA) BETWEEN R.DATA_INICIAL AND R.DATA_FINAL) M) P;

-- Keys of the receipt queue and of its stored XML.
-- the trip expenses of imported invoices
CREATE SEQUENCE KORVA_FIS.SQ_CTE_CARTA_FRETE_EMISSAO START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_FIS.SQ_CTE_VIAGEM_DESPESA START WITH 1 INCREMENT BY 1 NOCACHE;
-- Keys of the invoice layouts.
CREATE SEQUENCE KORVA_FIS.SQ_LAYOUT_NOTA_FISCAL START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_FIS.SQ_MDECONSULTARETORNO START WITH 1000 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_FIS.SQ_MDFE_NUMERO_LOTE START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_FIS.SQ_MDFE_SEGURO_AVERBACAO START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_FIS.SQ_XMLNFE START WITH 1000 INCREMENT BY 1 NOCACHE;
-- Keys of the assets and of their cost-object rows.
CREATE SEQUENCE KORVA_FIS.SQ_BEM START WITH 100000 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_FIS.SQ_LOCALIZACAO_BEM START WITH 1000 INCREMENT BY 1 NOCACHE;
-- Schema KORVA_FIS: companies and fiscal tables. Tables in name order.

-- ICMS/IPI and PIS/COFINS assessments of a company's periods; a closed one
-- has DATA_FECHAMENTO.
CREATE TABLE KORVA_FIS.APURACAO_ICMS (
  ID_APURACAO_ICMS  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA    NUMBER(4),
  DATA_INICIAL      DATE,
  DATA_FINAL        DATE,
  DATA_FECHAMENTO   DATE,
  CONSTRAINT PK_APURACAO_ICMS PRIMARY KEY (ID_APURACAO_ICMS)
);

CREATE TABLE KORVA_FIS.APURACAO_PIS_COFINS (
  ID_APURACAO_PIS_COFINS  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA          NUMBER(4),
  DATA_INICIAL            DATE,
  DATA_FINAL              DATE,
  DATA_FECHAMENTO         DATE,
  CONSTRAINT PK_APURACAO_PIS_COFINS PRIMARY KEY (ID_APURACAO_PIS_COFINS)
);

-- A company's revenue of a period split by market (percentages of taxed
-- domestic, untaxed domestic and export revenue), by which its assessment
-- apportions the credits common to several markets.
CREATE TABLE KORVA_FIS.RATEIO_RECEITA_PIS_COFINS (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  DATA_INICIAL    DATE NOT NULL,
  DATA_FINAL      DATE NOT NULL,
  PERCENTUAL_MI   NUMBER(7,4),
  PERCENTUAL_NT   NUMBER(7,4),
  PERCENTUAL_EX   NUMBER(7,4),
  CONSTRAINT PK_RATEIO_RECEITA_PIS_COFINS PRIMARY KEY (CODIGO_EMPRESA, DATA_INICIAL)
);

-- ---- Accounting histories and parameters the payable's cost rows use.

-- Accounting histories a posting can carry.
CREATE TABLE KORVA_FIS.HISTORICO (
  ID_HISTORICO      NUMBER(12) NOT NULL,
  CODIGO_HISTORICO  NUMBER(10),
  DESCRICAO         VARCHAR2(200),
  CONSTRAINT PK_HISTORICO PRIMARY KEY (ID_HISTORICO)
);

-- The formats of ICMS ST withheld earlier that an item may state.
CREATE OR REPLACE VIEW KORVA_FIS.VW_FORMATO_ICMS_ST_RETIDO AS
  SELECT 1 CODIGO, 'Base, alíquota e valor do ICMS ST retido' DESCRICAO FROM KORVA.DUAL
  UNION ALL SELECT 2 CODIGO, 'Base, alíquota, redução e valor do ICMS ST retido' DESCRICAO FROM KORVA.DUAL
  UNION ALL SELECT 3 CODIGO, 'Somente o valor do ICMS ST retido' DESCRICAO FROM KORVA.DUAL;

-- The receivables a CT-e's freight created; one settled in whole or part
-- blocks the CT-e's cancellation.
CREATE TABLE KORVA_FIS.CTE_TITULO_RECEBER (
  ID_CTE                     NUMBER(12) NOT NULL,
  SEQUENCIAL_TITULO_RECEBER  NUMBER(12) NOT NULL,
  CONSTRAINT PK_CTE_TITULO_RECEBER PRIMARY KEY (ID_CTE, SEQUENCIAL_TITULO_RECEBER)
);

-- ---- The company's own CT-e as the manager screen writes its TX2 text:
-- the CT-e's child rows and the view the tag statements read (the
-- document's typed data is on KORVA_FIS.CTE itself: parties, route, taxes,
-- substitution and cancellation references, road modal).

-- The documents a CT-e transports: NF-e (model 55), paper invoices (1, 4)
-- and others (0, 10, 99).
CREATE TABLE KORVA_FIS.CTE_DOCUMENTO (
  ID_CTE_DOCUMENTO          NUMBER(12) NOT NULL,
  ID_CTE                    NUMBER(12),
  MODELO                    NUMBER(2),
  SERIE                     VARCHAR2(3),
  NUMERO                    VARCHAR2(20),
  DATA_EMISSAO              DATE,
  BASE_CALCULO_ICMS         NUMBER(15,2),
  VALOR_ICMS                NUMBER(15,2),
  BASE_CALCULO_ICMS_ST      NUMBER(15,2),
  VALOR_ICMS_ST             NUMBER(15,2),
  VALOR_TOTAL_PRODUTOS      NUMBER(15,2),
  VALOR_TOTAL               NUMBER(15,2),
  CODIGO_NATUREZA_OPERACAO  NUMBER(4),
  NFE_CHAVE_ACESSO          VARCHAR2(44),
  NFE_PIN                   VARCHAR2(9),
  DATA_PREVISAO_ENTREGA     DATE,
  RETIRADA_DIFERENTE        NUMBER(1),
  RETIRADA_CNPJ             VARCHAR2(14),
  RETIRADA_RAZAO_SOCIAL     VARCHAR2(60),
  RETIRADA_ENDERECO         VARCHAR2(60),
  RETIRADA_NUMERO           VARCHAR2(10),
  RETIRADA_BAIRRO           VARCHAR2(60),
  RETIRADA_CIDADE_COD_IBGE  NUMBER(7),
  RETIRADA_CIDADE           VARCHAR2(60),
  RETIRADA_UF               CHAR(2),
  CONSTRAINT PK_CTE_DOCUMENTO PRIMARY KEY (ID_CTE_DOCUMENTO)
);

-- The transport components a CT-e's value is made of (freight, toll...),
-- named by their material.
CREATE TABLE KORVA_FIS.CTE_COMPONENTE_TRANSPORTE (
  ID_CTE_COMPONENTE_TRANSPORTE  NUMBER(12) NOT NULL,
  CODIGO_MATERIAL               NUMBER(10),
  CONSTRAINT PK_CTE_COMPONENTE_TRANSPORTE PRIMARY KEY (ID_CTE_COMPONENTE_TRANSPORTE)
);
CREATE TABLE KORVA_FIS.CTE_SERVICO_COMPONENTE (
  ID_CTE_SERVICO_COMPONENTE     NUMBER(12) NOT NULL,
  ID_CTE                        NUMBER(12),
  ID_CTE_COMPONENTE_TRANSPORTE  NUMBER(12),
  VALOR                         NUMBER(15,2),
  CONSTRAINT PK_CTE_SERVICO_COMPONENTE PRIMARY KEY (ID_CTE_SERVICO_COMPONENTE)
);

-- The cargo quantities of a CT-e (unit code 00 m3, 01 kg, 02 t, 03 units,
-- 04 litres, 05 MMBTU).
CREATE TABLE KORVA_FIS.CTE_CARGA (
  ID_CTE_CARGA           NUMBER(12) NOT NULL,
  ID_CTE                 NUMBER(12),
  CODIGO_UNIDADE_MEDIDA  VARCHAR2(2),
  TIPO_MEDIDA            VARCHAR2(20),
  QUANTIDADE             NUMBER(15,4),
  CONSTRAINT PK_CTE_CARGA PRIMARY KEY (ID_CTE_CARGA)
);

-- The measure type a unit of the cargo is declared by.
CREATE OR REPLACE VIEW KORVA_FIS.V_CTE_TIPO_MEDIDA AS
  SELECT '00' CODIGO_UNIDADE_MEDIDA, 'VOLUME' TIPO_MEDIDA FROM KORVA.DUAL
  UNION ALL SELECT '01', 'PESO BRUTO' FROM KORVA.DUAL
  UNION ALL SELECT '02', 'PESO BRUTO' FROM KORVA.DUAL
  UNION ALL SELECT '03', 'UNIDADE' FROM KORVA.DUAL
  UNION ALL SELECT '04', 'LITRAGEM' FROM KORVA.DUAL
  UNION ALL SELECT '05', 'MMBTU' FROM KORVA.DUAL;

-- The value complements of a complement CT-e (TIPO_CTE 1), each with its
-- components.
CREATE TABLE KORVA_FIS.CTE_COMPLEMENTO (
  ID_CTE_COMPLEMENTO        NUMBER(12) NOT NULL,
  ID_CTE                    NUMBER(12),
  CHAVE_ACESSO_COMPLEMENTO  VARCHAR2(44),
  CONSTRAINT PK_CTE_COMPLEMENTO PRIMARY KEY (ID_CTE_COMPLEMENTO)
);
CREATE TABLE KORVA_FIS.CTE_COMPLEMENTO_COMPONENTE (
  ID_CTE_COMPLEMENTO_COMPONENTE  NUMBER(12) NOT NULL,
  ID_CTE_COMPLEMENTO             NUMBER(12),
  ID_CTE_COMPONENTE_TRANSPORTE   NUMBER(12),
  VALOR                          NUMBER(15,2),
  CONSTRAINT PK_CTE_COMPLEMENTO_COMPONENTE PRIMARY KEY (ID_CTE_COMPLEMENTO_COMPONENTE)
);

-- Toll vouchers of a CT-e (layout 2.00).
CREATE TABLE KORVA_FIS.CTE_VALE_PEDAGIO (
  ID_CTE_VALE_PEDAGIO  NUMBER(12) NOT NULL,
  ID_CTE               NUMBER(12),
  CNPJ_FORNECEDOR      VARCHAR2(18),
  CNPJ_PAGAMENTO       VARCHAR2(18),
  NUMERO_COMPROVANTE   VARCHAR2(20),
  CONSTRAINT PK_CTE_VALE_PEDAGIO PRIMARY KEY (ID_CTE_VALE_PEDAGIO)
);

-- The vehicles of a CT-e, with the owner of a third party's vehicle
-- (TIPO_PROPRIEDADE_VEICULO 'T'; TIPO_PESSOA_PROPRIETARIO 'F' or 'J').
CREATE TABLE KORVA_FIS.CTE_VEICULO (
  ID_CTE_VEICULO             NUMBER(12) NOT NULL,
  ID_CTE                     NUMBER(12),
  CODIGO_EQUIPAMENTO         VARCHAR2(10),
  RENAVAM                    VARCHAR2(11),
  PLACA_VEICULO              VARCHAR2(8),
  TARA_KG                    NUMBER(10),
  CAPACIDADE_KG              NUMBER(10),
  CAPACIDADE_M3              NUMBER(10),
  TIPO_PROPRIEDADE_VEICULO   CHAR(1),
  TIPO_RODADO                VARCHAR2(2),
  TIPO_CARROCERIA            VARCHAR2(2),
  UF                         CHAR(2),
  TIPO_PESSOA_PROPRIETARIO   CHAR(1),
  CPF_CNPJ_PROPRIETARIO      VARCHAR2(18),
  RNTRC_PROPRIETARIO         VARCHAR2(8),
  RAZAO_SOCIAL_PROPRIETARIO  VARCHAR2(60),
  IE_PROPRIETARIO            VARCHAR2(20),
  UF_PROPRIETARIO            CHAR(2),
  CONSTRAINT PK_CTE_VEICULO PRIMARY KEY (ID_CTE_VEICULO)
);

-- The drivers of a CT-e.
CREATE TABLE KORVA_FIS.CTE_MOTORISTA (
  ID_CTE_MOTORISTA  NUMBER(12) NOT NULL,
  ID_CTE            NUMBER(12),
  NOME              VARCHAR2(60),
  CPF               VARCHAR2(14),
  -- the employee who drives (licence and PIS on the freight letter)
  CODIGO_FUNCIONARIO NUMBER(9),
  CONSTRAINT PK_CTE_MOTORISTA PRIMARY KEY (ID_CTE_MOTORISTA)
);

-- The previous transport documents (access keys) of a trip order, or of a
-- CT-e without one.
CREATE TABLE KORVA_FIS.VIAGEM_PEDIDO_DOCANTERIOR (
  ID_VIAGEM_PEDIDO_DOCANTERIOR  NUMBER(12) NOT NULL,
  ID_CTE_VIAGEM_PEDIDO          NUMBER(12),
  CHAVE_ACESSO                  VARCHAR2(44),
  CONSTRAINT PK_VIAGEM_PEDIDO_DOCANTERIOR PRIMARY KEY (ID_VIAGEM_PEDIDO_DOCANTERIOR)
);
CREATE TABLE KORVA_FIS.CTE_DOCANTERIOR (
  ID_CTE_DOCANTERIOR  NUMBER(12) NOT NULL,
  ID_CTE              NUMBER(12),
  CHAVE_ACESSO        VARCHAR2(44),
  CONSTRAINT PK_CTE_DOCANTERIOR PRIMARY KEY (ID_CTE_DOCANTERIOR)
);

-- The batches the CT-e of layouts before 4.00 are sent in.
CREATE SEQUENCE KORVA_FIS.SQ_CTE_NUMERO_LOTE START WITH 1 INCREMENT BY 1 NOCACHE;

-- One row per CT-e with what its TX2 text reads: the typed document and
-- the values derived from its access key and emission date; its moments
-- in the issuer's state's zone, with its offset.
CREATE OR REPLACE VIEW KORVA_FIS.V_CTE AS
  SELECT C.*,
         SUBSTR(C.CHAVE_ACESSO, 36, 8) CCT,
         SUBSTR(C.CHAVE_ACESSO, 44, 1) CHAVE_ACESSO_DV,
         TO_CHAR(C.DATA_EMISSAO, 'YYYY-MM-DD') || 'T' || TO_CHAR(C.DATA_EMISSAO, 'HH24:MI:SS') DATA_EMISSAO_FORMATADA,
         KORVA_MAT.DATA_HORA_UF(C.DATA_EMISSAO, C.EMITENTE_UF) DATA_HORA_EMISSAO,
         KORVA_MAT.DATA_HORA_UF(C.CONTINGENCIA_DATA, C.EMITENTE_UF) DATA_HORA_CONTINGENCIA
    FROM KORVA_FIS.CTE C;

-- The numbering of the drivers included in an authorised MDF-e by the
-- manager screen.
CREATE SEQUENCE KORVA_FIS.SQ_MDFE_MOTORISTA START WITH 1 INCREMENT BY 1 NOCACHE;
