-- Schema KORVA_VEN: products and sales. Tables in name order.

-- Travel advances: supplier advances paid to an employee for a trip.
CREATE TABLE KORVA_VEN.ADIANTAMENTO_VIAGEM (
  ID_ADIANTAMENTO_VIAGEM   NUMBER(12) NOT NULL,
  SEQUENCIAL_TITULO_PAGAR  NUMBER(12),
  CONSTRAINT PK_ADIANTAMENTO_VIAGEM PRIMARY KEY (ID_ADIANTAMENTO_VIAGEM)
);

-- Return bulletins of sales orders; an incoming invoice of the return
-- closes its bulletin (SITUACAO 'I') when the invoice is closed.
CREATE TABLE KORVA_VEN.BOLETIM_OCORRENCIA_DEV (
  ID_BOLETIM_OCORRENCIA_DEV  NUMBER(12) NOT NULL,
  OPERACAO                   CHAR(1),
  SEQUENCIAL_PEDIDO          NUMBER(12),
  SITUACAO                   CHAR(1) DEFAULT 'A',
  SEQUENCIAL_NOTA_ENTRADA    NUMBER(12),
  ID_MOTIVO_DEVOLUCAO_VENDA  NUMBER(10),
  -- the return bulletin of the incoming return invoice
  CODIGO_CLIENTE             NUMBER(10),
  CODIGO_EMPRESA             NUMBER(4),
  DATA                       DATE,
  GERA_RECEPCAO_FISICA       NUMBER(1),
  NOTA_ENTRADA               NUMBER(1) DEFAULT 0,
  OPCAO_DEVOLUCAO            CHAR(1),
  SEQUENCIAL_NOTA_SAIDA      NUMBER(12),
  -- 1: the order's goods were re-invoiced; RECEPCAO_FISICA 1: they came
  -- back through a physical reception
  REFATURAMENTO              NUMBER(1) DEFAULT 0,
  RECEPCAO_FISICA            NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_BOLETIM_OCORRENCIA_DEV PRIMARY KEY (ID_BOLETIM_OCORRENCIA_DEV)
);

-- Products of a return occurrence bulletin.
CREATE TABLE KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (
  ID_BOLETIM_OCORRENCIA_DEV_ITEM  NUMBER(12) NOT NULL,
  ID_BOLETIM_OCORRENCIA_DEV       NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO              NUMBER(12),
  SEQUENCIAL_PEDIDO               NUMBER(12),
  -- what the customer sends back and its price
  CODIGO_UNIDADE_MEDIDA           VARCHAR2(6),
  PESO                            NUMBER(15,4),
  QUANTIDADE                      NUMBER(15,4),
  VALOR_UNITARIO                  NUMBER(15,4),
  CONSTRAINT PK_BOLETIM_OCORRENCIA_DEV_ITEM PRIMARY KEY (ID_BOLETIM_OCORRENCIA_DEV_ITEM)
);

-- Categories of sales orders; REMESSA_ARMAZENAGEM 1 for a remittance for storage.
CREATE TABLE KORVA_VEN.CATEGORIA_PEDIDO (
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10) NOT NULL,
  DESCRICAO                    VARCHAR2(100),
  REMESSA_ARMAZENAGEM          NUMBER(1),
  -- 1: the invoice goes to the delivery client as a remittance
  GERAR_NOTA_REMESSA           NUMBER(1),
  -- 1: its invoices are documents without fiscal value (no authorisation)
  GERA_DOC_SEM_VALIDADE_FISCAL NUMBER(1),
  -- the company's own invoice form the category prints on
  ID_LAYOUT_NOTA_FISCAL        NUMBER(10),
  -- the document model its invoices are issued in
  ID_MODELO_DOCUMENTO_EFD      NUMBER(10),
  -- 1: a reception of its goods checks the boxes (CONSISTENCIA_ITEM_RECEPCAO)
  GERA_CONSISTENCIA_ENTRADA    NUMBER(1),
  -- the payment intermediary of its sales (an NF-e's YB group): its CNPJ
  -- and the seller's profile id at the intermediary
  CNPJ_INTERMEDIADOR           VARCHAR2(14),
  IDENTIFICACAO_PERFIL         VARCHAR2(60),
  -- 1: a remittance on behalf of an acquirer: its load is not sent before
  -- the acquirer's sale note key and the remittance closing are given
  EXIGIR_CHAVE_ADIQUIRENTE_ROMAN NUMBER(1),
  -- the sub-operation ('EXP' an export) and, for an export, 1 when it sells
  -- goods bought for indirect export or ships a batch remittance's goods
  SUB_OPERACAO                 VARCHAR2(3),
  VENDA_EXPORTACAO_INDIRETA    NUMBER(1) DEFAULT 0,
  VENDA_EXPORTACAO_LOTE        NUMBER(1) DEFAULT 0,
  -- 1: its invoices name the customer's SUFRAMA registration while valid
  VALIDA_SUFRAMA               NUMBER(1) DEFAULT 0,
  -- 1: sales to public bodies, whose invoices state the ICMS discounted
  ORGAO_PUBLICO                NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_CATEGORIA_PEDIDO PRIMARY KEY (SEQUENCIAL_CATEGORIA_PEDIDO)
);

-- Components of a composite product.
CREATE TABLE KORVA_VEN.COMPOSICAO (
  ID_COMPOSICAO             NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO        NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO_ITEM   NUMBER(12),
  QUANTIDADE                NUMBER(15,4),
  CONSTRAINT PK_COMPOSICAO PRIMARY KEY (ID_COMPOSICAO)
);

-- Payment conditions of sales orders.
CREATE TABLE KORVA_VEN.CONDICAO_PAGAMENTO (
  CODIGO_CONDICAO_PAGAMENTO  NUMBER(6) NOT NULL,
  DESCRICAO                  VARCHAR2(60),
  -- 0: a cash condition ("CONTADO" on the printed invoice), else credit
  TIPO                       NUMBER(1),
  CONSTRAINT PK_CONDICAO_PAGAMENTO PRIMARY KEY (CODIGO_CONDICAO_PAGAMENTO)
);

-- Trip-expense accounts whose lines deduct from the commission of the driver by themselves.
CREATE TABLE KORVA_VEN.CONTAS_DEDUCAO_AUTOMATICA_COM (
  CODIGO_EMPRESA         NUMBER(4) NOT NULL,
  CODIGO_CONTA_CONTABIL  NUMBER(10) NOT NULL,
  CONSTRAINT PK_CONTAS_DEDUCAO_AUTOMATICA_COM PRIMARY KEY (CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL)
);

-- Containers of an export invoice; SITUACAO 'C' cancelled.
-- The deliveries of a sales order: a re-delivered order ('F' finished)
-- names the load it goes on again.
-- The retained ICMS-ST of the entry invoices that exit invoices used,
-- per entry invoice, material and exit invoice.
CREATE TABLE KORVA_VEN.CONTROLE_ICMSST_RETIDO (
  ID_CONTROLE_ICMSST_RETIDO  NUMBER(12) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA    NUMBER(12),
  CODIGO_MATERIAL            NUMBER(10),
  SEQUENCIAL_NOTA_SAIDA      NUMBER(12),
  UNIDADES_UTILIZADAS        NUMBER(15,4),
  UNIDADES_DISPONIVEIS       NUMBER(15,4),
  CONSTRAINT PK_CONTROLE_ICMSST_RETIDO PRIMARY KEY (ID_CONTROLE_ICMSST_RETIDO)
);

-- The pallets a sales order left with its customer, for the pallet
-- voucher printed after the order's note is sent.
CREATE TABLE KORVA_VEN.CONTROLE_PALLET (
  ID_CONTROLE_PALLET  NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO   NUMBER(12),
  QUANTIDADE_PALLET   NUMBER(10),
  CONSTRAINT PK_CONTROLE_PALLET PRIMARY KEY (ID_CONTROLE_PALLET)
);

CREATE TABLE KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS (
  ID_CONTROLE_PEDIDO_ENTREGAS   NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO             NUMBER(12),
  SITUACAO                      CHAR(1),
  SEQUENCIAL_ROMANEIO_REENTREGA NUMBER(12),
  CONSTRAINT PK_CONTROLE_PEDIDO_ENTREGAS PRIMARY KEY (ID_CONTROLE_PEDIDO_ENTREGAS)
);

CREATE TABLE KORVA_VEN.CONTAINER (
  ID_CONTAINER  NUMBER(12) NOT NULL,
  ID_INVOICE    NUMBER(12),
  SITUACAO      CHAR(1),
  NUMERO_CONTAINER  VARCHAR2(30),
  -- 1: the container ships goods bought for indirect export, whose
  -- incoming invoices it lists (CONTAINER_EXPORT_INDIRETA)
  EXPORTACAO_INDIRETA  NUMBER(1) DEFAULT 0,
  -- the value the container's insurance covers
  VALOR_COBERTURA      NUMBER(15,2),
  -- the export registration of the goods it ships
  NUMERO_RE            VARCHAR2(20),
  CONSTRAINT PK_CONTAINER PRIMARY KEY (ID_CONTAINER)
);

-- The incoming invoices of the goods an indirect-export container ships.
CREATE TABLE KORVA_VEN.CONTAINER_EXPORT_INDIRETA (
  ID_CONTAINER_EXPORT_INDIRETA  NUMBER(12) NOT NULL,
  ID_CONTAINER                  NUMBER(12) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA       NUMBER(12) NOT NULL,
  CONSTRAINT PK_CONTAINER_EXPORT_INDIRETA PRIMARY KEY (ID_CONTAINER_EXPORT_INDIRETA)
);

-- Entries of the product current accounts: goods of a product received on
-- account, which sales items draw from (ITEM_PEDIDO.SEQ_CONTA_CORRENTE_ENTRADA).
CREATE TABLE KORVA_VEN.CONTA_CORRENTE_PRODUTO (
  SEQ_CONTA_CORRENTE_ENTRADA  NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO          NUMBER(12),
  QUANTIDADE                  NUMBER(15,4),
  DATA_ENTRADA                DATE,
  CONSTRAINT PK_CONTA_CORRENTE_PRODUTO PRIMARY KEY (SEQ_CONTA_CORRENTE_ENTRADA)
);

-- Return lots of a bulletin's sales invoice; a finished process carries
-- DATA_FIM_PROCESSO and USUARIO_FIM_PROCESSO.
CREATE TABLE KORVA_VEN.LOTE_DEVOLUCAO (
  ID_LOTE_DEVOLUCAO          NUMBER(12) NOT NULL,
  ID_BOLETIM_OCORRENCIA_DEV  NUMBER(12),
  DATA_FIM_PROCESSO          DATE,
  USUARIO_FIM_PROCESSO       VARCHAR2(30),
  CONSTRAINT PK_LOTE_DEVOLUCAO PRIMARY KEY (ID_LOTE_DEVOLUCAO)
);

-- What a return lot brought back, product by product, against the
-- bulletin item it returns.
CREATE TABLE KORVA_VEN.ITEM_LOTE_DEVOLUCAO (
  ID_ITEM_LOTE_DEVOLUCAO          NUMBER(12) NOT NULL,
  ID_LOTE_DEVOLUCAO               NUMBER(12) NOT NULL,
  ID_BOLETIM_OCORRENCIA_DEV_ITEM  NUMBER(12),
  CODIGO_MATERIAL                 NUMBER(10),
  PESO                            NUMBER(15,4),
  QUANTIDADE                      NUMBER(15,4),
  CONSTRAINT PK_ITEM_LOTE_DEVOLUCAO PRIMARY KEY (ID_ITEM_LOTE_DEVOLUCAO)
);

-- Reasons of sales returns: whether they generate a physical reception and
-- whether they stand for a weight loss.
CREATE TABLE KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA (
  ID_MOTIVO_DEVOLUCAO_VENDA  NUMBER(10) NOT NULL,
  DESCRICAO                  VARCHAR2(60),
  GERA_RECEPCAO_FISICA       NUMBER(1) DEFAULT 0,
  QUEBRA_PESO                NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_MOTIVO_DEVOLUCAO_VENDA PRIMARY KEY (ID_MOTIVO_DEVOLUCAO_VENDA)
);

-- Customer returns; the incoming invoice of a return belongs to the return screen.
CREATE TABLE KORVA_VEN.DEVOLUCAO_CLIENTE (
  ID_DEVOLUCAO_CLIENTE     NUMBER(12) NOT NULL,
  SEQUENCIAL_NOTA_ENTRADA  NUMBER(12),
  CONSTRAINT PK_DEVOLUCAO_CLIENTE PRIMARY KEY (ID_DEVOLUCAO_CLIENTE)
);
-- Whether an invoice is a customer's return, asked for every invoice listed.
CREATE INDEX KORVA_VEN.IX_DEVOLUCAO_CLIENTE_NOTA ON KORVA_VEN.DEVOLUCAO_CLIENTE (SEQUENCIAL_NOTA_ENTRADA);

-- Settlements of the current account of an entity: TIPO CG purchase commission,
-- FG purchase freight; an invoice bills one whose species generates no payable.
CREATE TABLE KORVA_VEN.CONTA_CORRENTE_ENTIDADE (
  ID_CONTA_CORRENTE_ENTIDADE      NUMBER(12) NOT NULL,
  ID_ENTIDADE                     NUMBER(12),
  VALOR                           NUMBER(15,2),
  TIPO                            VARCHAR2(2),
  ORIGEM                          CHAR(1),
  DATA_CRIACAO                    DATE,
  SEQUENCIAL_ESPECIE_COMISSAO     NUMBER(10),
  SEQUENCIAL_TITULO_PAGAR         NUMBER(12),
  ID_HISTORICO_COMISSAO_ENTIDADE  NUMBER(12),
  CONSTRAINT PK_VEN_CONTA_CORRENTE_ENTIDADE PRIMARY KEY (ID_CONTA_CORRENTE_ENTIDADE)
);

-- The declaration models a company prints for the entity that pays a
-- CT-e's freight (documents dispatcher).
CREATE TABLE KORVA_VEN.DOCUMENTOS_TRANSPORTADORA (
  ID_DOCUMENTOS_TRANSPORTADORA  NUMBER(10) NOT NULL,
  CODIGO_EMPRESA                NUMBER(4),
  ID_ENTIDADE                   NUMBER(12),
  ID_MODELO_DOCUMENTO           NUMBER(10),
  CONSTRAINT PK_DOCUMENTOS_TRANSPORTADORA PRIMARY KEY (ID_DOCUMENTOS_TRANSPORTADORA)
);

-- Persons and companies the application deals with; ATIVA 1 = active.
CREATE TABLE KORVA_VEN.ENTIDADE (
  ID_ENTIDADE  NUMBER(12) NOT NULL,
  ATIVA        NUMBER(1),
  NOME         VARCHAR2(100),
  BAIRRO           VARCHAR2(60),
  CEP              VARCHAR2(9),
  CIDADE           VARCHAR2(60),
  CODIGO_ENTIDADE  NUMBER(10),
  CPF_CNPJ         VARCHAR2(18),
  E_MAIL           VARCHAR2(100),
  ENDERECO         VARCHAR2(100),
  COMPLEMENTO      VARCHAR2(60),
  FONE             VARCHAR2(20),
  NUMERO           VARCHAR2(10),
  REGIME_ESPECIAL  NUMBER(1),
  RG_INSCRICAO     VARCHAR2(20),
  TIPO_ENTIDADE    CHAR(1),
  UF               CHAR(2),
  SIMPLES_NACIONAL  NUMBER(1),
  -- the country of the entity in KORVA_FIS.PAIS
  ID_PAIS  NUMBER(6),
  -- the trade name
  FANTASIA         VARCHAR2(100),
  -- the municipal registration an NFS-e's taker is named by
  INSCRICAO_MUNICIPAL  VARCHAR2(20),
  CONSTRAINT PK_ENTIDADE PRIMARY KEY (ID_ENTIDADE)
);

-- The e-mail addresses of an entity by kind (TIPO_MAIL: FI financial, FA
-- billing, CO commercial, EX export, PE personal, CP purchasing, others file
-- transfer; none counts as PE).
CREATE TABLE KORVA_VEN.ENTIDADE_EMAIL (
  ID_ENTIDADE_EMAIL  NUMBER(12) NOT NULL,
  EMAIL              VARCHAR2(200),
  ID_ENTIDADE        NUMBER(12) NOT NULL,
  TIPO_MAIL          VARCHAR2(2),
  -- the client's contact the address belongs to: one address of two
  -- contacts is e-mailed once for each
  ID_CLIENTE_MAIL    NUMBER(12),
  CONSTRAINT PK_ENTIDADE_EMAIL PRIMARY KEY (ID_ENTIDADE_EMAIL)
);

-- Packaging of products, with its own weight (the tare of an invoice item).
CREATE TABLE KORVA_VEN.EMBALAGEM (
  ID_EMBALAGEM  NUMBER(10) NOT NULL,
  DESCRICAO     VARCHAR2(60),
  PESO          NUMBER(15,4),
  -- the packaging type the loading report groups by
  TIPO          VARCHAR2(30),
  CONSTRAINT PK_EMBALAGEM PRIMARY KEY (ID_EMBALAGEM)
);

-- The trade terms of an export (FOB, CIF, ...).
CREATE TABLE KORVA_VEN.INCOTERMS (
  CODIGO_INCOTERMS  VARCHAR2(3) NOT NULL,
  DESCRICAO         VARCHAR2(100),
  CONSTRAINT PK_INCOTERMS PRIMARY KEY (CODIGO_INCOTERMS)
);

-- Export invoices of a sales order.
CREATE TABLE KORVA_VEN.INVOICE (
  ID_INVOICE      NUMBER(12) NOT NULL,
  ID_ORDEM_VENDA  NUMBER(12),
  NUMERO_INVOICE  VARCHAR2(30),
  CONSTRAINT PK_INVOICE PRIMARY KEY (ID_INVOICE)
);

-- Material items of a physical reception: weight and pieces received.
CREATE TABLE KORVA_VEN.ITEM_RECEPCAO_MATERIAL (
  ID_ITEM_RECEPCAO_MATERIAL  NUMBER(12) NOT NULL,
  ID_RECEPCAO_PRODUTO        NUMBER(12) NOT NULL,
  CODIGO_MATERIAL            NUMBER(10),
  PESO                       NUMBER(15,4),
  QUANTIDADE                 NUMBER(15,4),
  CONSTRAINT PK_ITEM_RECEPCAO_MATERIAL PRIMARY KEY (ID_ITEM_RECEPCAO_MATERIAL)
);

-- Items of a physical reception of products, with the warehouse they went to.
CREATE TABLE KORVA_VEN.ITEM_RECEPCAO_PRODUTO (
  ID_ITEM_RECEPCAO_PRODUTO  NUMBER(12) NOT NULL,
  ID_RECEPCAO_PRODUTO       NUMBER(12),
  CODIGO_MATERIAL           NUMBER(10),
  CODIGO_ALMOXARIFADO       NUMBER(6),
  -- what was weighed and counted; the product it was made from, when set
  PESO                      NUMBER(15,4),
  QUANTIDADE                NUMBER(15,4),
  CODIGO_MATERIAL_ORIGEM    NUMBER(10),
  SIF                       VARCHAR2(10),
  DATA_ABATE                DATE,
  CONSTRAINT PK_ITEM_RECEPCAO_PRODUTO PRIMARY KEY (ID_ITEM_RECEPCAO_PRODUTO)
);

-- Product items of an outgoing invoice.
CREATE TABLE KORVA_VEN.ITEM_SAIDA_PRODUTO (
  ID_ITEM_SAIDA_PRODUTO  NUMBER(12) NOT NULL,
  SEQUENCIAL_NOTA_SAIDA  NUMBER(12),
  SEQUENCIAL_PRODUTO     NUMBER(12),
  CODIGO_UNIDADE_MEDIDA  VARCHAR2(6),
  QUANTIDADE             NUMBER(15,4),
  VALOR_UNITARIO         NUMBER(15,6),
  PESO                   NUMBER(15,4),
  -- the e-document item the exit item became
  ID_ITEM_NOTA           NUMBER(12),
  CONSTRAINT PK_ITEM_SAIDA_PRODUTO PRIMARY KEY (ID_ITEM_SAIDA_PRODUTO)
);

-- CT-e of the Multi-CTe integration, with their XML; CTE_FINALIZADO 1 once
-- the sales side has finished the row.
-- The rows of a sales ICMS group: per destination region and CST, the
-- rate (ad rem for fuels), reduction, deferral and destination share.
CREATE TABLE KORVA_VEN.ITEM_GRUPO_ICMS (
  SEQUENCIAL_GRUPO_ICMS       NUMBER(10) NOT NULL,
  DESTINO                     VARCHAR2(10) NOT NULL,
  CODIGO_SITUACAO_TRIBUTARIA  VARCHAR2(4) NOT NULL,
  ALIQUOTA                    NUMBER(15,4),
  ADREMICMSRET                NUMBER(15,4),
  REDUCAO                     NUMBER(9,4),
  MOTREDADREM                 NUMBER(2),
  ICMS_DIFERIDO               NUMBER(9,4),
  ALIQUOTA_DESTINO            NUMBER(7,4),
  CONSTRAINT PK_ITEM_GRUPO_ICMS PRIMARY KEY (SEQUENCIAL_GRUPO_ICMS, DESTINO, CODIGO_SITUACAO_TRIBUTARIA)
);

CREATE TABLE KORVA_VEN.ITEM_MULTICTE (
  ID_ITEM_MULTICTE            NUMBER(12) NOT NULL,
  CTE_CHAVE_ACESSO            VARCHAR2(44),
  CTE_DATA_EMISSAO            DATE,
  CTE_FINALIZADO              NUMBER(1) DEFAULT 0,
  CTE_LOG_ERROS               VARCHAR2(4000),
  CTE_NUMERO                  NUMBER(10),
  CTE_PDF                     BLOB,
  CTE_SERIE                   VARCHAR2(3),
  CTE_SITUACAO                CHAR(1),
  CTE_XML                     CLOB,
  INTEGRADO                   NUMBER(1),
  PROTOCOLO_INTEGRACAO        NUMBER(12),
  PROTOCOLO_INTEGRACAO_CARGA  NUMBER(12),
  SEQUENCIAL_PEDIDO           NUMBER(12),
  SEQUENCIAL_ROMANEIO         NUMBER(12),
  TOKEN_NF                    VARCHAR2(100),
  CONSTRAINT PK_ITEM_MULTICTE PRIMARY KEY (ID_ITEM_MULTICTE)
);
-- Whether a key is a MultiCT-e's, asked for every invoice and document listed.
CREATE INDEX KORVA_VEN.IX_ITEM_MULTICTE_CHAVE ON KORVA_VEN.ITEM_MULTICTE (CTE_CHAVE_ACESSO);

-- Complementary CT-e of the Multi-CTe integration.
CREATE TABLE KORVA_VEN.MULTICTE_COMPLEMENTAR (
  ID_MULTICTE_COMPLEMENTAR  NUMBER(12) NOT NULL,
  CTE_CHAVE_ACESSO          VARCHAR2(44),
  CTE_DATA_EMISSAO          DATE,
  CTE_FINALIZADO            NUMBER(1) DEFAULT 0,
  CTE_LOG_ERROS             VARCHAR2(4000),
  CTE_NUMERO                NUMBER(10),
  CTE_SERIE                 VARCHAR2(3),
  CTE_SITUACAO              CHAR(1),
  CTE_XML                   CLOB,
  INTEGRADO                 NUMBER(1),
  PROTOCOLO_INTEGRACAO      NUMBER(12),
  CONSTRAINT PK_MULTICTE_COMPLEMENTAR PRIMARY KEY (ID_MULTICTE_COMPLEMENTAR)
);

-- Sales orders.
-- The acquirer's sale note of a remittance on behalf of the acquirer.
CREATE TABLE KORVA_VEN.NOTA_VENDA_ADQUIRENTE (
  ID_NOTA_VENDA_ADQUIRENTE  NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO         NUMBER(12),
  CHAVE_ACESSO              VARCHAR2(44),
  CONSTRAINT PK_NOTA_VENDA_ADQUIRENTE PRIMARY KEY (ID_NOTA_VENDA_ADQUIRENTE)
);

CREATE TABLE KORVA_VEN.ORDEM_VENDA (
  ID_ORDEM_VENDA  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA  NUMBER(4),
  DESCRICAO       VARCHAR2(100),
  NUMERO_REFERENCIA_CLIENTE      VARCHAR2(100),
  NUMERO_REFERENCIA_FRIGORIFICO  VARCHAR2(100),
  -- the export terms: the client's advance, the ship and the incoterms
  VALOR_ADIANTAMENTO             NUMBER(15,2),
  NOME_NAVIO                     VARCHAR2(100),
  CODIGO_INCOTERMS               VARCHAR2(3),
  -- the export operation of the order ('FE', 'FP') and where its goods
  -- leave the country: the state and the place of shipment (an NF-e's
  -- export group)
  TIPO_EXPORTACAO                VARCHAR2(2),
  UF_EMBARQUE                    CHAR(2),
  LOCAL_EMBARQUE                 VARCHAR2(60),
  CONSTRAINT PK_ORDEM_VENDA PRIMARY KEY (ID_ORDEM_VENDA)
);

-- Sales parameters of each company: the numbering of its own invoices
-- (species, series, whether the series' numbering is controlled) and the
-- invoice print options.
CREATE TABLE KORVA_VEN.PARAMETROS (
  CODIGO_EMPRESA           NUMBER(4) NOT NULL,
  -- the certificate and guide form: the company's data printed in the
  -- closing blocks (1), the defaults of series, degrees and copies, and
  -- whether the plant's SIF number is asked for (1)
  IMPRIME_DADOS_CERTIFICADO  NUMBER(1) DEFAULT 0,
  SERIE_CERTIFICADO          VARCHAR2(5),
  GRAUS_CERTIFICADO          NUMBER(5,1),
  VIAS_CERTIFICADO           NUMBER(2),
  INFORMAR_NUMERO_SIF        NUMBER(1) DEFAULT 0,
  -- the document model of a subcontracted transport's service contract
  ID_MODELO_DOCUMENTO_CONTRATO  NUMBER(10),
  CONTROLA_NUMERACAO_NOTA  NUMBER(1) DEFAULT 0,
  -- 1: freight is closed by the billing: a freight invoice's exit notes carry their freight
  FECHAMENTO_FRETE_FATURAMENTO   NUMBER(1) DEFAULT 0,
  -- 1: a return's payable carries the customer's contractual discount
  GERA_DESC_TIT_ACORDO_COMERCIAL NUMBER(1) DEFAULT 0,
  ESPECIE                  VARCHAR2(5),
  IMPRIME_TIPO_NOTA        NUMBER(1),
  SERIE                    VARCHAR2(3),
  ATIVAR_INTEGRACAO_MULTI_CTE  NUMBER(1),
  FLUXO_ENTRADA                VARCHAR2(2),
  IDENTIFICACAO_AMBIENTE_NFE   NUMBER(1),
  TIPO_EMISSOR                 NUMBER(2),
  UTILIZA_NFE                  NUMBER(1),
  DEV_PERMITE_REGRA_FINANCEIRA  NUMBER(1),
  DEV_REGRA_FINANCEIRA          NUMBER(1),
  LIMITE_QUEBRA_PESO            NUMBER(7,4),
  VERSAO_XML_NFE                VARCHAR2(6),
  -- Species and series of the invoices the company issues itself.
  ESPECIE_DEVOLUCAO_SAIDA         VARCHAR2(5),
  ESPECIE_MATERIA_PRIMA           VARCHAR2(5),
  ESPECIE_NFE_ENT_PRODUTOR_RURAL  VARCHAR2(5),
  SERIE_DEVOLUCAO_SAIDA           VARCHAR2(3),
  SERIE_MATERIA_PRIMA             VARCHAR2(3),
  SERIE_NFE_ENT_PRODUTOR_RURAL    VARCHAR2(3),
  -- the series of the company's NFS-e (its voids are listed by it)
  SERIE_NFSE                      VARCHAR2(3),
  -- the notification text of the expedition file e-mails (KORVA.AUTO_TEXTO)
  ID_AUTO_TEXTO_EXPED_FAT_EMAIL   NUMBER(10),
  -- What the Multi-CTe batch gives the invoices it creates.
  MULTICTE_CATEGORIA        NUMBER(10),
  MULTICTE_COMP_CATEGORIA   NUMBER(10),
  MULTICTE_CONTA_CONTABIL   NUMBER(10),
  MULTICTE_OBJETO_CUSTO     NUMBER(10),
  -- 1 when some trip-expense accounts deduct from the commission of the driver by themselves
  ATIVAR_DEDUCAO_COMISSAO      NUMBER(1),
  -- slips of the sales receivables: the smallest slip, the added fee and
  -- whether the instructions' abatement goes on the slip
  VALOR_MINIMO_BOLETO           NUMBER(15,2),
  TAXA_ADICIONAL                NUMBER(15,2),
  DESCONTO_ABATIMENTO_BOLETO    NUMBER(1),
  -- The NF-e TXT import file: its folder and the emitter the company issues
  -- with: 1 the web emitter at IP_NFE and PORTA_NFE or 2 the TXT file; the
  -- conference print and what the records carry
  PASTA_DESTINO_NFE             VARCHAR2(255),
  IP_NFE                        VARCHAR2(255),
  PORTA_NFE                     VARCHAR2(10),
  IMPRIME_DANFE_CONFERENCIA     NUMBER(1) DEFAULT 0,
  FORMATO_IMPRESSAO_DANFE       NUMBER(1),
  VERSAO_PROCESSO_EMISSAO_NFE   VARCHAR2(20),
  EXIBE_VALOR_FRETE_NFE         NUMBER(1) DEFAULT 1,
  EXIBE_PESO_NFE_ENTRADA        NUMBER(1) DEFAULT 1,
  CASA_DECIMAL_PESO_NFE         NUMBER(1) DEFAULT 3,
  -- 1: a sales invoice's NF-e text names the fiscal stamp it carries
  UTILIZA_SELO_FISCAL           NUMBER(1) DEFAULT 0,
  -- decimals of the items' quantities on the NF-e conference print (4 when unset)
  CASA_DECIMAL_QUANTIDADE_NFE   NUMBER(1),
  -- the e-document manager screen: trip monitoring (layout R legacy, T
  -- or 'A' the console), the delivery receipt's payment footer, the
  -- traceability export, carriers of intra-city operations, the commitment
  -- term's document and whether FS-DA contingency is offered (null: yes)
  UTILIZA_MONITORAMENTO_VIAGEM  NUMBER(1),
  LAYOUT_INTEGRACAO             VARCHAR2(1),
  IMPRIME_RECIBO_PGTO_ENTREGA   NUMBER(1),
  INTEGRA_SAFE_TRACE            NUMBER(1),
  NAO_ENVIAR_TRANSP_OP_INTERMUN NUMBER(1),
  ID_DOCUMENTO_TERMO_COMPROMISSO NUMBER(12),
  -- the DANFE of a cancelled NF-e carries the cancelled band (1); the
  -- documents go out as PDF (1)
  NFE_TARJA_CANCELADA           NUMBER(1),
  IMPRIME_DOCUMENTO_PDF         NUMBER(1),
  PERMITE_CONTIGENCIA_FSDA      NUMBER(1),
  -- the trip-monitoring console: the API row of each service
  -- (KORVA_MAT.INTEGRACAO_API), the default risk plan (PGR) and shipper
  -- CNPJ sent to Trafegus, and the Ravex and ApisulLog shipper keys
  ID_API_CARGA_PATHFIND         NUMBER(10),
  ID_API_CARGA_TRAFEGUS         NUMBER(10),
  CODIGO_PGR_PADRAO             VARCHAR2(20),
  CNPJ_EMBARCADOR_TRAFEGUS      VARCHAR2(18),
  ID_API_RAVEX                  NUMBER(10),
  ID_EMPRESA_RAVEX              VARCHAR2(20),
  ID_EMBARCADOR_RAVEX           VARCHAR2(20),
  ID_API_APISUL                 NUMBER(10),
  CNPJ_EMBARCADOR_APISULLOG     VARCHAR2(18),
  -- the cancellation of a load's invoice: a physical reception is required
  -- when the sale is given up (1), and receptions are made by themselves (1)
  EXIGE_RECEPCAO_CANCELAMENTO  NUMBER(1),
  REALIZA_RECEPCAO_AUTO        NUMBER(1),
  -- after the documents of a load: the list of the load's clients' invoices
  -- whose stub has not come back (1), from this many days after leaving
  IMPRIME_CANHOTO_PENDENTE_FAT NUMBER(1) DEFAULT 0,
  CANHOTO_PENDENTE_DIAS        NUMBER(4),
  -- the freight modality a load imported from the route planner gets
  FRETE_PADRAO                  VARCHAR2(6),
  -- the legacy trip-monitoring SOAP service (layout R): its endpoint and
  -- login, the anomaly code of a withdrawn trip and the trip's monitoring
  -- type and temperature range; the traceability service: its address and
  -- login, who gets the failure e-mails and their text template
  WEB_SERVICE_URL               VARCHAR2(255),
  WEB_SERVICE_USUARIO           VARCHAR2(100),
  WEB_SERVICE_SENHA             VARCHAR2(100),
  CODIGO_CANCELAMENTO           VARCHAR2(20),
  TIPO_MONITORAMENTO            VARCHAR2(20),
  TEMPERATURA_MINIMA            NUMBER(5),
  TEMPERATURA_MAXIMA            NUMBER(5),
  URL_SAFE_TRACE                VARCHAR2(255),
  USUARIO_SAFE_TRACE            VARCHAR2(100),
  SENHA_SAFE_TRACE              VARCHAR2(100),
  DESTINATARIO_SAFE_TRACE       VARCHAR2(255),
  ID_AUTO_TEXTO_SAFE_TRACE      NUMBER(10),
  -- the CT-e issuer (carrier) these parameters belong to, and whether its
  -- freight letters without CIOT print without the header (1)
  SEQUENCIAL_TRANSPORTADORA     NUMBER(12),
  RETIRAR_CABECALHO_CARTA_FRETE NUMBER(1),
  CONSTRAINT PK_PARAMETROS_VEN PRIMARY KEY (CODIGO_EMPRESA)
);

-- The kinds an entity plays (customer, supplier, carrier...), one row each.
CREATE TABLE KORVA_VEN.RELACIONAMENTO_ENTIDADE (
  ID_ENTIDADE       NUMBER(12) NOT NULL,
  ID_TIPO_ENTIDADE  NUMBER(10) NOT NULL
);

-- Goods received at the gate before their invoice is entered (TIPO_DOCUMENTO
-- 'N' for an invoice), with the end of their reception process.
CREATE TABLE KORVA_VEN.RECEPCAO_PRODUTO (
  ID_RECEPCAO_PRODUTO  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA       NUMBER(4),
  DATA_RECEPCAO        DATE,
  ID_ENTIDADE          NUMBER(12),
  NUMERO_NOTA_ENTRADA  NUMBER(10),
  SERIE                VARCHAR2(3),
  TIPO_DOCUMENTO       CHAR(1),
  DATA_FIM_PROCESSO    DATE,
  USUARIO_FIM_PROCESSO VARCHAR2(30),
  NUMERO_ROMANEIO      VARCHAR2(20),
  -- the return of an invoice's goods: 'N' normal, closed on its date, and
  -- the exit note it brings back
  TIPO_RECEPCAO          CHAR(1),
  DATA_ENCERRAMENTO      DATE,
  SEQUENCIAL_NOTA_SAIDA  NUMBER(12),
  CONSTRAINT PK_RECEPCAO_PRODUTO PRIMARY KEY (ID_RECEPCAO_PRODUTO)
);

-- Instalments of a payment condition, in days after the base date.
-- Export parameters of a company: INCLUIR_RCDC 1 sends the RCDC taxpayer
-- observation on the NF-e of container exports.
CREATE TABLE KORVA_VEN.PARAMETROS_EXPORTACAO (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  INCLUIR_RCDC    NUMBER(1) DEFAULT 0,
  -- 1: an export invoice tells its container's coverage value
  INCLUI_VALOR_CONTAINER_XML  NUMBER(1) DEFAULT 0,
  CONSTRAINT PK_PARAMETROS_EXPORTACAO PRIMARY KEY (CODIGO_EMPRESA)
);

CREATE TABLE KORVA_VEN.PARCELA_CONDICAO (
  CODIGO_CONDICAO_PAGAMENTO  NUMBER(6) NOT NULL,
  PARCELA                    NUMBER(3) NOT NULL,
  QUANTIDADE_DIAS            NUMBER(4),
  CONSTRAINT PK_PARCELA_CONDICAO PRIMARY KEY (CODIGO_CONDICAO_PAGAMENTO, PARCELA)
);

-- Sales orders with their payment condition and collection species.
CREATE TABLE KORVA_VEN.PEDIDO (
  SEQUENCIAL_PEDIDO          NUMBER(12) NOT NULL,
  CODIGO_CONDICAO_PAGAMENTO  NUMBER(6),
  ID_ESPECIE_COBRANCA        NUMBER(10),
  NUMERO_PEDIDO              NUMBER(10),
  CODIGO_EMPRESA             NUMBER(4),
  DATA_EMISSAO               DATE,
  DATA_ENTREGA               DATE,
  -- the load (romaneio) the order was shipped in
  SEQUENCIAL_ROMANEIO        NUMBER(12),
  SITUACAO                   CHAR(1),
  DATA_ALTERACAO             DATE,
  -- 1: a new delivery of an order that came back (on a later load)
  REENTREGA                  NUMBER(1) DEFAULT 0,
  -- the card payment link of the checkout (its id and short address) and
  -- the checkout order number once paid. The card situation: 'P' link sent
  -- - 'A' paid/authorised or captured - 'R' denied - 'C' cancelled
  ID_LINK                    VARCHAR2(100),
  URL_LINK                   VARCHAR2(400),
  ORDER_NUMBER_LINK          VARCHAR2(100),
  CARTAO_SITUACAO            CHAR(1),
  -- the share above the value of the order the card pre-authorisation holds
  PERC_PRE_AUTORIZACAO       NUMBER(7,4),
  -- the sales agent of the order
  CODIGO_REPRESENTANTE       NUMBER(10),
  -- the loading: the client and the delivery client, the place on the
  -- truck (the lowest goes in first), the container, the sales team, the
  -- delivery address and the notes for the shipping team
  CODIGO_CLIENTE               NUMBER(10),
  CODIGO_CLIENTE_ENTREGA       NUMBER(10),
  SEQUENCIAL_CATEGORIA_PEDIDO  NUMBER(10),
  ORDEM_CARREGAMENTO           NUMBER(6),
  ID_CONTAINER                 NUMBER(12),
  ID_EQUIPE_VENDA              NUMBER(10),
  ID_LOCAL_ENTREGA             NUMBER(12),
  OBSERVACAO                   VARCHAR2(2000),
  OBSERVACAO_EXPEDICAO         VARCHAR2(2000),
  -- the client the goods are remitted to (replaces CODIGO_CLIENTE on the
  -- trip's delivery places) and the order's route and point of interest at
  -- the trip-monitoring service
  CODIGO_CLIENTE_REMESSA       NUMBER(10),
  ROTA_MONITORAMENTO_ID        VARCHAR2(40),
  ROTA_MONITORAMENTO_POI       VARCHAR2(40),
  -- the branch's taxpayer observation its NF-e carries ("Filial")
  OBS_CONT                     VARCHAR2(60),
  -- Ravex: the order's delivery id on its invoiced trip and its id at the
  -- route planner; the route import that put the order on its load
  ID_ENTREGA_MONITORAMENTO     VARCHAR2(40),
  ID_INTEGRACAO_RAVEX          VARCHAR2(40),
  USUARIO_INCLUSAO_ROMANEIO    VARCHAR2(30),
  DATA_INCLUSAO_ROMANEIO       DATE,
  -- the day the order leaves on its truck (the pallet voucher's date)
  DATA_EMBARQUE              DATE,
  -- the currency of the order (KORVA_FIN.INDICE; empty: the national one)
  CODIGO_INDICE              NUMBER(4),
  -- the order's transaction at the receivables service Supplier Pay
  SUPPLIER_CODIGO_TRANSACAO  VARCHAR2(60),
  -- the freight the company pays the carrier for the order
  VALOR_FRETE_PAGAR          NUMBER(15,2),
  CONSTRAINT PK_PEDIDO PRIMARY KEY (SEQUENCIAL_PEDIDO)
);

-- Stock entries of finished goods; a sales item that came from one carries
-- its id, and its product is what the shipped batches were turned into.
CREATE TABLE KORVA_VEN.ENTRADA_ESTOQUE (
  ID_ENTRADA_ESTOQUE   NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO   NUMBER(12),
  CODIGO_ALMOXARIFADO  NUMBER(6),
  CONSTRAINT PK_ENTRADA_ESTOQUE PRIMARY KEY (ID_ENTRADA_ESTOQUE)
);

-- Card-transaction history of an order. OPERACAO 'A' link created/queried/
-- updated, 'V' captured, 'C' cancelled/deleted/denied/expired, 'F' paid
-- (query by order number), 'P' paid (query by link). VALOR in currency units.
CREATE TABLE KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (
  ID_HISTORICO_TRANSACAO_CARTAO  NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO              NUMBER(12) NOT NULL,
  OPERACAO                       CHAR(1),
  DATA                           DATE,
  DATA_EVENTO                    DATE,
  VIGENCIA_AUTORIZACAO           DATE,
  VALOR                          NUMBER(15,2),
  STATUS                         NUMBER(2),
  BANDEIRA                       VARCHAR2(30),
  CODIGO_AUTORIZACAO             VARCHAR2(60),
  LINK_PREAUTORIZACAO            VARCHAR2(400),
  -- the reason the checkout gave for the payment's state
  MOTIVO VARCHAR2(400),
  CONSTRAINT PK_HISTORICO_TRANSACAO_CARTAO PRIMARY KEY (ID_HISTORICO_TRANSACAO_CARTAO)
);
-- A product's EAN codes per company and standard ("13": EAN-13).
CREATE TABLE KORVA_VEN.PRODUTO_EAN (
  ID_PRODUTO_EAN      NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO  NUMBER(12),
  CODIGO_EMPRESA      NUMBER(4),
  PADRAO              VARCHAR2(3),
  EAN                 VARCHAR2(20),
  CONSTRAINT PK_PRODUTO_EAN PRIMARY KEY (ID_PRODUTO_EAN)
);

-- The traceability document of a load: the last one stored, its storing and
-- its last successful send; SITUACAO 'E' sent, 'P' pending.
CREATE TABLE KORVA_VEN.SAFETRACE (
  ID_SAFETRACE         NUMBER(12) NOT NULL,
  SEQUENCIAL_ROMANEIO  NUMBER(12),
  XML_REMESSA          CLOB,
  DATA_GERACAO         DATE,
  USUARIO_GERACAO      VARCHAR2(30),
  SITUACAO             CHAR(1),
  ENVIADO_MANUAL       NUMBER(1),
  DATA_ENVIO           DATE,
  USUARIO_ENVIO        VARCHAR2(30),
  CONSTRAINT PK_SAFETRACE PRIMARY KEY (ID_SAFETRACE)
);

-- The traceability document of each order, the one that is sent.
CREATE TABLE KORVA_VEN.SAFETRACE_PEDIDO (
  ID_SAFETRACE_PEDIDO  NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO    NUMBER(12),
  XML_REMESSA          CLOB,
  DATA_GERACAO         DATE,
  USUARIO_GERACAO      VARCHAR2(30),
  SITUACAO             CHAR(1),
  ENVIADO_MANUAL       NUMBER(1),
  CONSTRAINT PK_SAFETRACE_PEDIDO PRIMARY KEY (ID_SAFETRACE_PEDIDO)
);

-- The answers the Supplier Pay stand-in gives as refusals: a call of the
-- named procedure of KORVA_VEN.PKG_SUPPLIER_PAY for an invoice of the order
-- raises the message (the service's own refusals, which the database server
-- receives in production).
CREATE TABLE KORVA_VEN.SUPPLIER_PAY_RECUSA (
  PROCEDIMENTO       VARCHAR2(40) NOT NULL,
  SEQUENCIAL_PEDIDO  NUMBER(12) NOT NULL,
  MENSAGEM           VARCHAR2(400),
  CONSTRAINT PK_SUPPLIER_PAY_RECUSA PRIMARY KEY (PROCEDIMENTO, SEQUENCIAL_PEDIDO)
);

CREATE SEQUENCE KORVA_VEN.SQ_SAFETRACE START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_VEN.SQ_SAFETRACE_PEDIDO START WITH 1 INCREMENT BY 1 NOCACHE;
CREATE SEQUENCE KORVA_VEN.SQ_HISTORICO_TRANSACAO_CARTAO START WITH 1 INCREMENT BY 1 NOCACHE;

-- Items of a sales order. TIPO_UNIDADE 'U': sold by the unit (its weight is
-- the quantity times PESO_MEDIO, the average weight of its stock);
-- EXPEDIDO 1 once shipped, with the weighed and shipped quantities;
-- EMBALAGEM 'L': packed loose.
CREATE TABLE KORVA_VEN.ITEM_PEDIDO (
  SEQUENCIAL_ITEM_PEDIDO  NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO       NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO      NUMBER(12),
  QUANTIDADE              NUMBER(15,4),
  QUANTIDADE_PESADA       NUMBER(15,4),
  QUANTIDADE_EXPEDIDA     NUMBER(15,4),
  PRECO_UNITARIO          NUMBER(15,6),
  EXPEDIDO                NUMBER(1),
  TIPO_UNIDADE            CHAR(1),
  EMBALAGEM               CHAR(1),
  PESO_MEDIO              NUMBER(15,4),
  ID_ENTRADA_ESTOQUE      NUMBER(12),
  -- shipping: the quantity and weight read at the loading dock, the unit
  -- kind ('U' units, 'P' weight), how it is shipped ('L' by the load's
  -- batches, 'B' without the reader), a label of its own (such items are
  -- not loaded with the order) and the FIFO campaign item it belongs to
  QUANTIDADE_EXPEDIDO     NUMBER(15,4),
  QUANTIDADE_PESO         NUMBER(15,4),
  TIPO_UNIDADE_MEDIDA     CHAR(1),
  MODO_EMBARQUE           CHAR(1),
  ROTULO                  VARCHAR2(30),
  ID_CAMPANHA_FIFO_ITEM   NUMBER(12),
  -- Ravex: the item's id at the route planner
  ID_INTEGRACAO_RAVEX     VARCHAR2(40),
  -- the gross weight shipped (MODO_EMBARQUE 'B') and the units invoiced
  QUANTIDADE_PESO_BRUTO      NUMBER(15,4),
  QUANTIDADE_FATURAR         NUMBER(15,4),
  -- the product current account's entry the item was taken from (undoing
  -- its load's billing posts the reclassification)
  SEQ_CONTA_CORRENTE_ENTRADA NUMBER(12),
  -- the discount agreed with the customer on the item, in percent; a return's
  -- payable takes the highest of its bulletins' items
  DESCONTO_CONTRATUAL        NUMBER(7,4),
  -- the drawback act the item's goods were bought under
  NUMERO_DRAWBACK            VARCHAR2(20),
  CONSTRAINT PK_ITEM_PEDIDO PRIMARY KEY (SEQUENCIAL_ITEM_PEDIDO)
);

-- The export links of an order item: the export registration, the entry
-- note of the goods bought for indirect export or the exit note of the
-- batch remittance, and the quantity exported.
CREATE TABLE KORVA_VEN.ITEM_PEDIDO_EXPORTACAO (
  ID_ITEM_PEDIDO_EXPORTACAO  NUMBER(12) NOT NULL,
  SEQUENCIAL_ITEM_PEDIDO     NUMBER(12) NOT NULL,
  NUMERO_RE                  VARCHAR2(20),
  SEQUENCIAL_NOTA_ENTRADA    NUMBER(12),
  SEQUENCIAL_NOTA_SAIDA      NUMBER(12),
  QUANTIDADE                 NUMBER(15,4),
  CONSTRAINT PK_ITEM_PEDIDO_EXPORTACAO PRIMARY KEY (ID_ITEM_PEDIDO_EXPORTACAO)
);

-- Batches shipped for a sales item.
CREATE TABLE KORVA_VEN.LOTE_ITEM_PEDIDO (
  ID_LOTE_ITEM_PEDIDO     NUMBER(12) NOT NULL,
  SEQUENCIAL_ITEM_PEDIDO  NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO      NUMBER(12),
  CODIGO_ALMOXARIFADO     NUMBER(6),
  PESO                    NUMBER(15,4),
  CONSTRAINT PK_LOTE_ITEM_PEDIDO PRIMARY KEY (ID_LOTE_ITEM_PEDIDO)
);

CREATE TABLE KORVA_VEN.PRODUTO (
  SEQUENCIAL_PRODUTO       NUMBER(12) NOT NULL,
  -- what a sanitary certificate calls the product, its kind of volume, and
  -- 1 for edible products
  DESCRICAO_CERTIFICADO    VARCHAR2(120),
  NATUREZA_VOLUME          VARCHAR2(30),
  COMESTIVEL               NUMBER(1),
  -- 1: a reception counts the product by the quantities of its composition
  COMPOSICAO_CARGA         NUMBER(1),
  CODIGO_MATERIAL          NUMBER(10),
  CODIGO_PRODUTO_ANP       NUMBER(10),
  CODIGO_UNIDADE_MEDIDA    VARCHAR2(6),
  ID_CLASSIFICACAO_FISCAL  NUMBER(10),
  INDICE_MISTURA           NUMBER(9,4),
  CODIGO_PRODUTO           NUMBER(10),
  DESCRICAO                VARCHAR2(120),
  QUANTIDADE_CAIXA         NUMBER(15,4),
  DESCRICAO_EXPORTACAO     VARCHAR2(120),
  DESCRICAO_FATURAMENTO    VARCHAR2(120),
  SUBSTITUICAO_PIS_COFINS  NUMBER(1),
  APURACAO_QUANTIDADE_EXPEDIDA  NUMBER(1),
  -- 1: the shipping list counts the product by its composition
  ROMANEIO_COMPOSICAO           NUMBER(1),
  EMBALAGEM_COLETIVA            NUMBER(15,4),
  EMBALAGEM_INDIVIDUAL          NUMBER(15,4),
  ID_EMBALAGEM                  NUMBER(10),
  PESO_LIQUIDO                  NUMBER(15,4),
  QUANTIDADE_EMBALAGEM          NUMBER(15,4),
  -- the weight unit a returned product is valued by
  CODIGO_UNIDADE_PESO           VARCHAR2(6),
  -- the sales ICMS group of the product
  SEQUENCIAL_GRUPO_ICMS         NUMBER(10),
  -- the product line, the volume kind ('PC' pieces, else boxes) and the
  -- conservation type (chilled, frozen)
  CODIGO_LINHA                  NUMBER(6),
  ESPECIE_VOLUME                VARCHAR2(6),
  ID_TIPO_CONSERVACAO           NUMBER(6),
  -- the product's class ('SUB' a by-product)
  CLASSIFICACAO                 VARCHAR2(3),
  -- Ravex: the gross weight, the unit sent to Ravex and the product's id there
  PESO_BRUTO                    NUMBER(15,4),
  UNIDADE_MEDIDA_INDEA          VARCHAR2(6),
  ID_INTEGRACAO_RAVEX           VARCHAR2(40),
  -- CCO: sold by its own weight, no packaging added; the production tare
  -- and the bar code of a product without an EAN
  TIPO_CLASSIFICACAO     VARCHAR2(3),
  TARA_PRODUCAO          NUMBER(15,4),
  CODIGO_BARRA           VARCHAR2(20),
  CONSTRAINT PK_PRODUTO PRIMARY KEY (SEQUENCIAL_PRODUTO)
);

-- The origins of a fuel product: import indicator, state of origin and the
-- share of the origin.
CREATE TABLE KORVA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (
  ID_PRODUTO_ORIGEM_COMBUSTIVEL  NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO             NUMBER(12) NOT NULL,
  INDICADOR_IMPORTACAO           NUMBER(1),
  UF_ORIGEM                      CHAR(2),
  PERCENTUAL_ORIGEM              NUMBER(9,4),
  CONSTRAINT PK_PRODUTO_ORIGEM_COMBUSTIVEL PRIMARY KEY (ID_PRODUTO_ORIGEM_COMBUSTIVEL)
);

-- Shipping lists: the carrier and vehicle of a load of exit invoices; a
-- list may be part of a master list.
CREATE TABLE KORVA_VEN.ROMANEIO (
  SEQUENCIAL_ROMANEIO         NUMBER(12) NOT NULL,
  SEQUENCIAL_ROMANEIO_MESTRE  NUMBER(12),
  SEQUENCIAL_TRANSPORTADORA   NUMBER(12),
  DATA_ROMANEIO               DATE,
  NUMERO_ROMANEIO             NUMBER(10),
  PLACA_VEICULO               VARCHAR2(8),
  UF_PLACA                    CHAR(2),
  -- 1: the load was transferred to the vehicle of the master list
  TRANSBORDO_CARGA            NUMBER(1),
  -- the company, the date of the load, the seal put on the truck once
  -- loaded, the sales region, the driver and the notes
  CODIGO_EMPRESA              NUMBER(4),
  DATA                        DATE,
  NUMERO_LACRE                VARCHAR2(30),
  CODIGO_REGIAO_VENDA         NUMBER(6),
  CODIGO_MOTORISTA            NUMBER(9),
  OBSERVACOES                 VARCHAR2(4000),
  -- trip monitoring: the load's situation ('C' cancelled), its vehicle
  -- (KORVA_FRO.EQUIPAMENTO), the driver's two assistants (KORVA_RH.FUNCIONARIO),
  -- the monitoring status (text, empty read as 0; the steps of each service
  -- write 1 to 3), the trip's code at Trafegus, the planned route line and
  -- the ApisulLog SMP as "number/year"
  SITUACAO                    CHAR(1),
  CODIGO_VEICULO              NUMBER(10),
  CODIGO_ENTREGADOR           NUMBER(9),
  CODIGO_ENTREGADOR2          NUMBER(9),
  STATUS_MONITORAMENTO        VARCHAR2(2),
  ID_VIAGEM_TRAFEGUS          NUMBER(12),
  POLYLINE_ROTEIRIZADOR       CLOB,
  -- ApisulLog: the load's SMP as "number/year" (null: none), the departure
  -- day and time ("hh:mm") of the trip, the trailers' plates and the
  -- transport operation type (KORVA_VEN.TIPO_OPERACAO_TRANSP)
  ID_INTEGRACAO_APISUL        VARCHAR2(30),
  DATA_SAIDA                  DATE,
  HORARIO_SAIDA               VARCHAR2(8),
  PLACA_CARRETA               VARCHAR2(8),
  PLACA_CARRETA2              VARCHAR2(8),
  ID_TIPO_OPERACAO_TRANSP     NUMBER(10),
  -- 1 once the load left the dock
  EXPEDIDO                    NUMBER(1),
  ID_SMP_APISUL               VARCHAR2(30),
  -- Ravex: the invoiced trip's id, the final odometer (the planned
  -- distance of an imported route), and the load a planned route became:
  -- the route's id and return header and the load's shipping columns
  ID_VIAGEM_MONITORAMENTO     VARCHAR2(40),
  KM_FINAL                    NUMBER(12,3),
  -- "C" for a load of the company's own distribution (its duplicates are
  -- the marchant's)
  DISTRIBUIR                  CHAR(1),
  ID_INTEGRACAO_RAVEX         VARCHAR2(40),
  ID_RETORNO_ROTEIRIZADOR     NUMBER(12),
  EXPORTACAO                  NUMBER(1),
  TIPO_TRANSPORTE             VARCHAR2(2),
  LIBERADO                    NUMBER(1),
  VALOR_FRETE                 NUMBER(15,2),
  LOCAL_EXPEDICAO             CHAR(1),
  POSSUI_ROMANEIO_TRANSBORDO  NUMBER(1),
  CODIGO_MODALIDADE_FRETE     VARCHAR2(6),
  FRETE                       CHAR(1),
  KM_INICIAL                  NUMBER(12,3),
  VALE                        NUMBER(15,2),
  SOBRA                       NUMBER(15,2),
  EM_EXPEDICAO                NUMBER(1),
  IMPRESSO_FATURAMENTO        NUMBER(1),
  IMPRESSO_ESTOQUE            NUMBER(1),
  NAO_POSSUI_BO               NUMBER(1),
  NAO_POSSUI_CHEQUE           NUMBER(1),
  PAGAR_DESCARGA              NUMBER(1),
  PAGAR_ENTREGA               NUMBER(1),
  DESPESA_ADICIONAL_FRETE     NUMBER(15,2),
  EXPEDICAO_PALM              NUMBER(1),
  USUARIO_VISTO               VARCHAR2(30),
  VALOR_PEDAGIO               NUMBER(15,2),
  KM_TOTAL_VIAGEM_ROTEIRIZACAO  NUMBER(12,3),
  -- the legacy trip export: copies of the request and reply, the accepted
  -- send (date, user, trip id) and the accepted withdrawal; the sales
  -- region and the weighing of the load
  XML_ENVIO_MONITORAMENTO     CLOB,
  XML_RETORNO_MONITORAMENTO   CLOB,
  DATA_ENVIO_MONITORAMENTO    DATE,
  USUARIO_ENVIO_MONITORAMENTO VARCHAR2(30),
  PROTOCOLO_ENVIO_MONI        NUMBER(12),
  DATA_CANCELAMENTO_MONI      DATE,
  USUARIO_CANCELAMENTO_MONI   VARCHAR2(30),
  SEQUENCIAL_REGIAO_VENDA     NUMBER(6),
  ID_PESAGEM                  NUMBER(12),
  -- when the remittance on behalf of an acquirer was closed
  DATA_FECHAMENTO_REMESSA     DATE,
  CONSTRAINT PK_ROMANEIO PRIMARY KEY (SEQUENCIAL_ROMANEIO)
);

-- Products loaded in the containers of a sales order.
CREATE TABLE KORVA_VEN.CONTAINER_PRODUTO (
  ID_CONTAINER_PRODUTO  NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO     NUMBER(12),
  SEQUENCIAL_PRODUTO    NUMBER(12),
  CONSTRAINT PK_CONTAINER_PRODUTO PRIMARY KEY (ID_CONTAINER_PRODUTO)
);

-- Entity kinds; CODIGO_TIPO_ENTIDADE 3 is the supplier.
-- The firm a company's goods are said to be produced by in its NF-e text
-- (by the company's CNPJ, 14 digits; no firm name: the company's own).
CREATE TABLE KORVA_VEN.TEXTO_PRODUTOR_NFE (
  CNPJ          VARCHAR2(14) NOT NULL,
  RAZAO_SOCIAL  VARCHAR2(100),
  CONSTRAINT PK_TEXTO_PRODUTOR_NFE PRIMARY KEY (CNPJ)
);

CREATE TABLE KORVA_VEN.TIPO_ENTIDADE (
  ID_TIPO_ENTIDADE      NUMBER(10) NOT NULL,
  CODIGO_TIPO_ENTIDADE  NUMBER(4),
  DESCRICAO             VARCHAR2(60),
  CONSTRAINT PK_TIPO_ENTIDADE PRIMARY KEY (ID_TIPO_ENTIDADE)
);

-- Transport operation types of a load, with the code ApisulLog knows the
-- type by.
CREATE TABLE KORVA_VEN.TIPO_OPERACAO_TRANSP (
  ID_TIPO_OPERACAO_TRANSP     NUMBER(10) NOT NULL,
  DESCRICAO                   VARCHAR2(60),
  CODIGO_INTEGRACAO_APISULLOG NUMBER(5),
  CONSTRAINT PK_TIPO_OPERACAO_TRANSP PRIMARY KEY (ID_TIPO_OPERACAO_TRANSP)
);

-- Carriers, with the plate of the vehicle they usually send and, for a
-- carrier that issues its own CT-e and MDF-e, its certificate and settings files.
CREATE TABLE KORVA_VEN.TRANSPORTADORA (
  SEQUENCIAL_TRANSPORTADORA  NUMBER(10) NOT NULL,
  BAIRRO                     VARCHAR2(60),
  CAMINHO_CERTIFICADO        VARCHAR2(255),
  CAMINHO_INI_CTE            VARCHAR2(255),
  CAMINHO_INI_MDFE           VARCHAR2(255),
  CGC                        VARCHAR2(18),
  CIDADE                     VARCHAR2(60),
  ENDERECO                   VARCHAR2(100),
  INSCRICAO_ESTADUAL         VARCHAR2(20),
  NUMERO                     VARCHAR2(10),
  PLACA                      VARCHAR2(8),
  RAZAO_SOCIAL               VARCHAR2(100),
  SENHA_CERTIFICADO          VARCHAR2(100),
  UF                         CHAR(2),
  ID_ENTIDADE                NUMBER(12),
  CRITERIO_APROVACAO_PARCELAS  CHAR(1),
  ID_TRANSP_PARAMETROS_REGRAS  NUMBER(10),
  -- the entity issues CT-e of its own (1): a CT-e emitter of the company
  GERAR_CONHECIMENTO_TRANSPORTE  NUMBER(1) DEFAULT 0,
  -- the vehicle an invoice of this carrier takes over
  PLACA_VEICULO  VARCHAR2(8),
  UF_PLACA       CHAR(2),
  -- 1: the carrier's trips are reported to the legacy trip-monitoring service
  UTILIZA_SISTEMA_MONITORAMENTO NUMBER(1),
  -- 1: the carrier is e-mailed the invoices of its loads, from its template
  -- (KORVA.AUTO_TEXTO)
  ENVIAR_EMAIL_TRANSPORTADORA  NUMBER(1) DEFAULT 0,
  ID_AUTO_TEXTO                NUMBER(10),
  CONSTRAINT PK_TRANSPORTADORA PRIMARY KEY (SEQUENCIAL_TRANSPORTADORA)
);

-- Instalments of a carrier's payment rule: share in percent and days to due.
CREATE TABLE KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (
  ID_TRANSP_PARAMETROS_REGRAS  NUMBER(10) NOT NULL,
  NUMERO                       NUMBER(3) NOT NULL,
  PERCENTUAL                   NUMBER(7,4),
  DIAS_VENCIMENTO              NUMBER(4),
  CONSTRAINT PK_TRANSP_PARAMETROS_PARCELAS PRIMARY KEY (ID_TRANSP_PARAMETROS_REGRAS, NUMERO)
);

-- Users asked before the account of a changed trip line ticks the commission deduction.
CREATE TABLE KORVA_VEN.USUARIO_DEDUCAO_AUTOMATICA (
  CODIGO_EMPRESA  NUMBER(4) NOT NULL,
  USUARIO         VARCHAR2(30) NOT NULL,
  CONSTRAINT PK_USUARIO_DEDUCAO_AUTOMATICA PRIMARY KEY (CODIGO_EMPRESA, USUARIO)
);

-- Quantities received per material of a physical reception.
CREATE TABLE KORVA_VEN.RECEPCAO_PRODUTO_ITEM (
  ID_RECEPCAO_PRODUTO_ITEM  NUMBER(12) NOT NULL,
  ID_RECEPCAO_PRODUTO       NUMBER(12),
  CODIGO_MATERIAL           NUMBER(10),
  QUANTIDADE                NUMBER(15,4),
  AJUSTE_MANUAL             NUMBER(15,4),
  CONSTRAINT PK_RECEPCAO_PRODUTO_ITEM PRIMARY KEY (ID_RECEPCAO_PRODUTO_ITEM)
);

-- ---- Loading (loads, their batches, product lines and the stock work
-- tables of the shipment computation)

-- Items of FIFO campaigns: the production dates an item of the campaign ships.
CREATE TABLE KORVA_VEN.CAMPANHA_FIFO_ITEM (
  ID_CAMPANHA_FIFO_ITEM   NUMBER(12) NOT NULL,
  ID_CAMPANHA_FIFO        NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO      NUMBER(12),
  DATA_PRODUCAO_INICIAL   DATE,
  DATA_PRODUCAO_FINAL     DATE,
  CONSTRAINT PK_CAMPANHA_FIFO_ITEM PRIMARY KEY (ID_CAMPANHA_FIFO_ITEM)
);

-- Work tables of KORVA_VEN.CALCULA_ESTOQUE_EMBARQUE, private to the session:
-- the unshipped quantity of each order and product, the stock of each
-- product that may still be shipped, and what of that stock went to each
-- order in loading sequence under the client's line restrictions.
CREATE GLOBAL TEMPORARY TABLE KORVA_VEN.EMBARQUE_PEDIDOS_RESTRICAO_TMP (
  SEQUENCIAL_PEDIDO    NUMBER(12),
  SEQUENCIAL_PRODUTO   NUMBER(12),
  QUANTIDADE_PEDIDO    NUMBER(15,4)
) ON COMMIT PRESERVE ROWS;

-- Sales teams a database user belongs to.
CREATE TABLE KORVA_VEN.EQUIPE_VENDA_USUARIO (
  ID_EQUIPE_VENDA  NUMBER(10) NOT NULL,
  USERNAME         VARCHAR2(30) NOT NULL,
  CONSTRAINT PK_EQUIPE_VENDA_USUARIO PRIMARY KEY (ID_EQUIPE_VENDA, USERNAME)
);

CREATE GLOBAL TEMPORARY TABLE KORVA_VEN.ESTOQUE_ALOCADO_EMBARQUE_TMP (
  SEQUENCIAL_PEDIDO    NUMBER(12),
  SEQUENCIAL_PRODUTO   NUMBER(12),
  QUANTIDADE_ALOCADA   NUMBER(15,4)
) ON COMMIT PRESERVE ROWS;

CREATE GLOBAL TEMPORARY TABLE KORVA_VEN.ESTOQUE_PRODUTO_PEDIDO_TMP (
  SEQUENCIAL_PRODUTO   NUMBER(12),
  QUANTIDADE_ESTOQUE   NUMBER(15,4)
) ON COMMIT PRESERVE ROWS;

-- Production batches shipped for a sales item (one box or piece a row,
-- with its weight).
CREATE TABLE KORVA_VEN.ITEM_PEDIDO_LOTE (
  ID_ITEM_PEDIDO_LOTE     NUMBER(12) NOT NULL,
  SEQUENCIAL_ITEM_PEDIDO  NUMBER(12) NOT NULL,
  ID_LOTE_ENTRADA         NUMBER(12),
  QUANTIDADE              NUMBER(15,4),
  PESO                    NUMBER(15,4),
  -- a labelled box read at the dock: its label, batch, production date and
  -- product (what was shipped, not always the item's own product), the
  -- current account and return it was booked to, the reception and exit
  -- that moved it, and 1 once released for the load
  NUMERO_CAIXA               VARCHAR2(30),
  ID_LOTE                    NUMBER(12),
  DATA_PRODUCAO              DATE,
  SEQUENCIAL_PRODUTO         NUMBER(12),
  SEQUENCIAL_CONTA_CORRENTE  NUMBER(12),
  DATA_MOVIMENTACAO          DATE,
  PESO_EMBALAGEM             NUMBER(15,4),
  DATA_DEVOLUCAO             DATE,
  ID_ITEM_RECEPCAO_PRODUTO   NUMBER(12),
  DISTRIBUIDO                NUMBER(1),
  ID_ITEM_SAIDA_PRODUTO      NUMBER(12),
  CONTA_CORRENTE_CANCELADA   NUMBER(1),
  LIBERADO                   NUMBER(1),
  ID_LOTE_VALIDADE           NUMBER(12),
  USUARIO_CRIACAO            VARCHAR2(30),
  ID_ITEM_PRATELEIRA         NUMBER(12),
  CODIGO_ALMOXARIFADO        NUMBER(6),
  CONSTRAINT PK_ITEM_PEDIDO_LOTE PRIMARY KEY (ID_ITEM_PEDIDO_LOTE)
);
CREATE SEQUENCE KORVA_VEN.SQ_ITEM_PEDIDO_LOTE START WITH 1 INCREMENT BY 1 NOCACHE;

-- Shipped boxes moved between sales orders: one row per box that is away
-- from the order it was shipped for, written by the box transfer.
CREATE TABLE KORVA_VEN.CONTROLE_ETIQUETA (
  ID_CONTROLE_ETIQUETA       NUMBER(12) NOT NULL,
  NUMERO_CAIXA               VARCHAR2(30),
  SEQUENCIAL_PEDIDO_ORIGEM   NUMBER(12),
  SEQUENCIAL_PEDIDO_DESTINO  NUMBER(12),
  DATA_TRANSFERENCIA         DATE,
  USUARIO_TRANSFERENCIA      VARCHAR2(30),
  CONSTRAINT PK_CONTROLE_ETIQUETA PRIMARY KEY (ID_CONTROLE_ETIQUETA)
);
CREATE SEQUENCE KORVA_VEN.SQ_CONTROLE_ETIQUETA START WITH 1 INCREMENT BY 1 NOCACHE;

-- The boxes a reception of an order's goods expects (categories with
-- GERA_CONSISTENCIA_ENTRADA 1), by label.
CREATE TABLE KORVA_VEN.CONSISTENCIA_ITEM_RECEPCAO (
  ID_CONSISTENCIA_ITEM_RECEPCAO  NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO              NUMBER(12),
  NUMERO_CAIXA                   VARCHAR2(30),
  -- the company the received box came from
  CODIGO_EMPRESA_ORIGEM          NUMBER(4),
  CONSTRAINT PK_CONSISTENCIA_ITEM_RECEPCAO PRIMARY KEY (ID_CONSISTENCIA_ITEM_RECEPCAO)
);

-- Similar products: a product of the group may be shipped for another
-- (PRODUTO_SUBSTITUIDO).
CREATE TABLE KORVA_VEN.GRUPO_PRODUTO (
  ID_GRUPO_PRODUTO     NUMBER(12) NOT NULL,
  SEQUENCIAL_PRODUTO   NUMBER(12),
  PRODUTO_SUBSTITUIDO  NUMBER(12),
  CONSTRAINT PK_GRUPO_PRODUTO PRIMARY KEY (ID_GRUPO_PRODUTO)
);

-- Product lines: where on the dock they are loaded (0 or null: the one
-- location) and how their stock is picked (HABILITA_PEPS 1 by production
-- date, 2 by validity date).
-- Layouts of the data files clients receive with their invoices (EXPEDICAO
-- 1: of the expedition kind). FORMATO: the file's format letter ("E" CSV,
-- "J" JSON, "F" fixed positions, "P" ";", "I" "|", "T" ","). The fields,
-- in ORDEM: CAMPO a column of the note's expedition data, DESCRICAO its
-- title in the file, FORMATO its mask or fixed text.
CREATE TABLE KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC (
  ID_LAYOUT_ARQUIVO_EXP_REC  NUMBER(10) NOT NULL,
  ATIVO                      NUMBER(1) DEFAULT 1,
  DESCRICAO                  VARCHAR2(100),
  EXPEDICAO                  NUMBER(1) DEFAULT 1,
  FORMATO                    VARCHAR2(1),
  CONSTRAINT PK_LAYOUT_ARQUIVO_EXP_REC PRIMARY KEY (ID_LAYOUT_ARQUIVO_EXP_REC)
);

CREATE TABLE KORVA_VEN.LAYOUT_EXP_REC_CAMPOS (
  ID_LAYOUT_EXP_REC_CAMPOS   NUMBER(12) NOT NULL,
  CAMPO                      VARCHAR2(60),
  DESCRICAO                  VARCHAR2(100),
  FORMATO                    VARCHAR2(100),
  ID_LAYOUT_ARQUIVO_EXP_REC  NUMBER(10) NOT NULL,
  ORDEM                      NUMBER(4),
  CONSTRAINT PK_LAYOUT_EXP_REC_CAMPOS PRIMARY KEY (ID_LAYOUT_EXP_REC_CAMPOS)
);

CREATE TABLE KORVA_VEN.LINHA (
  CODIGO_LINHA     NUMBER(6) NOT NULL,
  DESCRICAO        VARCHAR2(60),
  LOCAL_EMBARQUE   NUMBER(4),
  HABILITA_PEPS    NUMBER(1),
  CONSTRAINT PK_LINHA PRIMARY KEY (CODIGO_LINHA)
);

-- A client's preferences per product line: the oldest production it takes
-- (days) and the inspection numbers (SIF) it refuses, separated by ",";
-- "0" refuses none.
CREATE TABLE KORVA_VEN.LINHA_CLIENTE (
  ID_LINHA_CLIENTE       NUMBER(12) NOT NULL,
  CODIGO_CLIENTE         NUMBER(10) NOT NULL,
  CODIGO_LINHA           NUMBER(6) NOT NULL,
  LIMITE_DATA_PRODUCAO   NUMBER(6),
  SIF_BLOQUEADO          VARCHAR2(200),
  CONSTRAINT PK_LINHA_CLIENTE PRIMARY KEY (ID_LINHA_CLIENTE)
);

CREATE TABLE KORVA_VEN.REGIAO_VENDA (
  CODIGO_REGIAO_VENDA  NUMBER(6) NOT NULL,
  DESCRICAO            VARCHAR2(60),
  CONSTRAINT PK_REGIAO_VENDA PRIMARY KEY (CODIGO_REGIAO_VENDA)
);

CREATE TABLE KORVA_VEN.TIPO_CONSERVACAO (
  ID_TIPO_CONSERVACAO  NUMBER(6) NOT NULL,
  DESCRICAO            VARCHAR2(60),
  CONSTRAINT PK_TIPO_CONSERVACAO PRIMARY KEY (ID_TIPO_CONSERVACAO)
);

-- The loads as the loading screens list them.
CREATE OR REPLACE VIEW KORVA_VEN.V_ROMANEIO AS
  SELECT R.SEQUENCIAL_ROMANEIO, R.CODIGO_EMPRESA, R.DATA, R.NUMERO_LACRE, R.CODIGO_REGIAO_VENDA,
         RV.DESCRICAO REGIAO_VENDA, R.PLACA_VEICULO, R.UF_PLACA, R.CODIGO_MOTORISTA
    FROM KORVA_VEN.ROMANEIO R
    LEFT JOIN KORVA_VEN.REGIAO_VENDA RV ON RV.CODIGO_REGIAO_VENDA = R.CODIGO_REGIAO_VENDA;

-- The slaughter batches shipped on each load.
CREATE OR REPLACE VIEW KORVA_VEN.V_LOTE_ABATE_ROMANEIO AS
  SELECT P.SEQUENCIAL_ROMANEIO, LE.DATA_PRODUCAO, LE.LOTE, LE.DATA_ABATE, LE.ORIGEM, LE.DATA_VALIDADE
    FROM KORVA_VEN.PEDIDO P
    JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
    JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO
    JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IL.ID_LOTE_ENTRADA
   WHERE LE.DATA_ABATE IS NOT NULL;

-- Rural properties of the entities, with the city they lie in.
CREATE OR REPLACE VIEW KORVA_VEN.V_PROPRIEDADE_RURAL AS
  SELECT P.ID_PROPRIEDADE_RURAL, P.DESCRICAO, P.ID_ENTIDADE, P.ID_CIDADE
    FROM KORVA_PEC.PROPRIEDADE_RURAL P;

-- The entities as the searches of parties and people join them.
CREATE OR REPLACE VIEW KORVA_VEN.V_ENTIDADE AS
  SELECT E.ID_ENTIDADE, E.NOME, E.CPF_CNPJ, E.ATIVA, E.TIPO_ENTIDADE, E.UF
    FROM KORVA_VEN.ENTIDADE E;

CREATE SEQUENCE KORVA_VEN.SQ_ENTIDADE_EMAIL START WITH 1 INCREMENT BY 1 NOCACHE;

-- Route planner (Ravex): the integration mark of each order sent, one
-- return header per imported route, the orders linked to it and the routes
-- whose plate matched no active vehicle.
CREATE TABLE KORVA_VEN.PEDIDO_INTEGRACAO (
  ID_PEDIDO_INTEGRACAO  NUMBER(12) NOT NULL,
  SEQUENCIAL_PEDIDO     NUMBER(12),
  SITUACAO_PEDIDO       CHAR(1),
  SITUACAO_INTEGRACAO   CHAR(1),
  NOME_ARQUIVO          VARCHAR2(200),
  CONSTRAINT PK_PEDIDO_INTEGRACAO PRIMARY KEY (ID_PEDIDO_INTEGRACAO)
);
CREATE SEQUENCE KORVA_VEN.SQ_PEDIDO_INTEGRACAO START WITH 1 INCREMENT BY 1 NOCACHE;

CREATE TABLE KORVA_VEN.RETORNO_ROTEIRIZADOR (
  ID_RETORNO_ROTEIRIZADOR  NUMBER(12) NOT NULL,
  CODIGO_EMPRESA           NUMBER(4),
  DATA_IMPORTACAO          DATE,
  NOME_ARQUIVO             VARCHAR2(200),
  SITUACAO                 CHAR(1),
  CONSTRAINT PK_RETORNO_ROTEIRIZADOR PRIMARY KEY (ID_RETORNO_ROTEIRIZADOR)
);
CREATE SEQUENCE KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR START WITH 1 INCREMENT BY 1 NOCACHE;

CREATE TABLE KORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (
  ID_RETORNO_ROTEIRIZADOR_PEDIDO  NUMBER(12) NOT NULL,
  ID_RETORNO_ROTEIRIZADOR         NUMBER(12),
  CODIGO_EMPRESA                  NUMBER(4),
  PLACA                           VARCHAR2(10),
  ORDEM_CARREGAMENTO              NUMBER(6),
  SEQUENCIAL_PEDIDO               NUMBER(12),
  CONSTRAINT PK_RETORNO_ROTEIRIZADOR_PEDIDO PRIMARY KEY (ID_RETORNO_ROTEIRIZADOR_PEDIDO)
);
CREATE SEQUENCE KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO START WITH 1 INCREMENT BY 1 NOCACHE;

CREATE TABLE KORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (
  ID_INCONSISTENCIA         NUMBER(12) NOT NULL,
  SEQUENCIAL_ROMANEIO       NUMBER(12),
  DESCRICAO_INCONSISTENCIA  VARCHAR2(200),
  CODIGO_EMPRESA            NUMBER(4),
  DATA_IMPORTACAO           DATE,
  SEQUENCIAL_PEDIDO         NUMBER(12),
  PLACA                     VARCHAR2(10),
  CONSTRAINT PK_RETORNO_ROTEIRIZADOR_INCON PRIMARY KEY (ID_INCONSISTENCIA)
);
CREATE SEQUENCE KORVA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON START WITH 1 INCREMENT BY 1 NOCACHE;

-- The numbers of new loads (the routes imported from the planner).
CREATE SEQUENCE KORVA_VEN.SQ_ROMANEIO START WITH 900001 INCREMENT BY 1 NOCACHE;

-- The expedition data of an invoice, one row per product line shipped with
-- the reader (MODO_EMBARQUE 'L') on the invoice's order.
CREATE OR REPLACE VIEW KORVA_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC AS
SELECT NF.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO NUMERO_NOTA, NF.SERIE SERIE_NOTA, NF.DATA_EMISSAO,
       NF.CHAVE_ACESSO, NF.NOME_DEST, NS.SEQUENCIAL_PEDIDO NUMERO_PEDIDO, PR.CODIGO_PRODUTO,
       PR.DESCRICAO DESCRICAO_PRODUTO, IP.QUANTIDADE_EXPEDIDO QUANTIDADE, IP.QUANTIDADE_PESO PESO,
       IP.PRECO_UNITARIO, TO_CHAR(NF.DATA_EMISSAO, 'DD/MM/YYYY HH24:MI:SS') HORA_EXPEDICAO, IP.ROTULO
  FROM KORVA_NFE.NOTA_FISCAL NF
  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL
  JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND IP.MODO_EMBARQUE = 'L'
  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO;

-- The columns of the expedition data a layout may name.
CREATE OR REPLACE VIEW KORVA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP AS
SELECT 'NUMERO_NOTA' CAMPO FROM DUAL UNION ALL SELECT 'SERIE_NOTA' FROM DUAL
UNION ALL SELECT 'DATA_EMISSAO' FROM DUAL UNION ALL SELECT 'CHAVE_ACESSO' FROM DUAL
UNION ALL SELECT 'NOME_DEST' FROM DUAL UNION ALL SELECT 'NUMERO_PEDIDO' FROM DUAL
UNION ALL SELECT 'CODIGO_PRODUTO' FROM DUAL UNION ALL SELECT 'DESCRICAO_PRODUTO' FROM DUAL
UNION ALL SELECT 'QUANTIDADE' FROM DUAL UNION ALL SELECT 'PESO' FROM DUAL
UNION ALL SELECT 'PRECO_UNITARIO' FROM DUAL UNION ALL SELECT 'HORA_EXPEDICAO' FROM DUAL
UNION ALL SELECT 'ROTULO' FROM DUAL;

-- A layout's fields that name an available column, in their order.
CREATE OR REPLACE VIEW KORVA_VEN.V_ARQUIVO_EXPEDICAO AS
SELECT C.ID_LAYOUT_ARQUIVO_EXP_REC, C.ORDEM, C.CAMPO, C.DESCRICAO, C.FORMATO
  FROM KORVA_VEN.LAYOUT_EXP_REC_CAMPOS C
  JOIN KORVA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP D ON D.CAMPO = C.CAMPO;

-- A customer return's notes and their items, whose NF-e data the EPEC
-- dialog regenerates.
CREATE TABLE KORVA_VEN.DEVOLUCAO_CLIENTE_NOTA (
  ID_DEVOLUCAO_CLIENTE_NOTA  NUMBER(12) NOT NULL,
  ID_DEVOLUCAO_CLIENTE       NUMBER(12),
  CONSTRAINT PK_DEVOLUCAO_CLIENTE_NOTA PRIMARY KEY (ID_DEVOLUCAO_CLIENTE_NOTA)
);
CREATE TABLE KORVA_VEN.DEVOLUCAO_CLIENTE_ITEM (
  ID_DEVOLUCAO_CLIENTE_ITEM  NUMBER(12) NOT NULL,
  ID_DEVOLUCAO_CLIENTE_NOTA  NUMBER(12),
  CONSTRAINT PK_DEVOLUCAO_CLIENTE_ITEM PRIMARY KEY (ID_DEVOLUCAO_CLIENTE_ITEM)
);

-- The delivery receipts of the e-document screens: the slaughter
-- traceability of what each sales order shipped (the entry batch of each
-- shipped box, the animal whose carcass was deboned into it and its
-- slaughter batch), printed on the receipts' summary page.
CREATE OR REPLACE VIEW KORVA_VEN.VW_RASTREABILIDADE_COMPROVANTE AS
  SELECT I.SEQUENCIAL_PEDIDO, NVL(LE.ORIGEM, 'BOVINO') ESPECIE, RA.SEQUENCIA_ABATE,
         NVL(LA.DATA, LE.DATA_ABATE) DATA_ABATE, IL.QUANTIDADE, PR.DESCRICAO PRODUTO, IL.PESO,
         I.PRECO_UNITARIO VALOR
    FROM KORVA_VEN.ITEM_PEDIDO I
    JOIN KORVA_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO
    JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IL.ID_LOTE_ENTRADA
    LEFT JOIN KORVA_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA
    LEFT JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = PD.ID_REGISTRO_ABATE
    LEFT JOIN KORVA_PEC.LOTE_ABATE LA ON LA.ID_LOTE_ABATE = RA.ID_LOTE_ABATE
    LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
   WHERE NVL(LA.DATA, LE.DATA_ABATE) IS NOT NULL;
