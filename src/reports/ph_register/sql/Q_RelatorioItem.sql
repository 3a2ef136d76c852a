SELECT /*PRG#8431*/ DISTINCT T.*,
       MAX(T.LOTE) OVER(PARTITION BY T.LOTE, T.SEQUENCIAL, T.BANDA ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA),
       COUNT(*) OVER(PARTITION BY DESCRICAO_CAMARA, STATUS ORDER BY DESCRICAO_CAMARA, STATUS) TOTAL_CABECAS
  FROM (SELECT H.ID_CAMARA,
               C.CODIGO_CAMARA,
               C.NUMERO_CAMARA||' - '||C.DESCRICAO DESCRICAO_CAMARA,
               X.LOTE,
               X.SEQUENCIAL,
               X.BANDA,
               X.NUMERO_DIA,
               X.VALOR_PH,
               X.STATUS1,
               X.STATUS2 STATUS,
               X.SEQUENCIA_ABATE,
               X.CLASSIFICACAO_RASTREABILIDADE,
               X.PROCEDENCIA,
               X.ANOMALIAS,
               X.ID_HISTORICO_ABERTURA_CAMARA
          FROM (SELECT I.ID_HISTORICO_ABERTURA_CAMARA,
                       L.SEQUENCIA NUMERO_LOTE,
                       L.SEQUENCIA LOTE,
                       R.SEQUENCIA_ABATE SEQUENCIAL,
                       DECODE(I.BANDA,1,'A','B') BANDA,
                       NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA,
                       I.VALOR_PH,
                       i.resultado_classificacao STATUS1,
                       SUBSTR(DECODE(T.GRAXARIA, 1, T.MOTIVO_DESCLASSIFICACAO,
                                     NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),
                              0, 100) STATUS2,
                       R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,
                       DA.CLASSIFICACAO_RASTREABILIDADE,
                       DA.SIGLA PROCEDENCIA,
                       SUBSTR(NIVRA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB') ), 0, 40) ANOMALIAS
                  FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,
                       NIVRA_PEC.REGISTRO_ABATE R,
                       NIVRA_PEC.LOTE_ABATE L,
                       NIVRA_PEC.DIA D,
                       NIVRA_PEC.DESTINO_ABATE DA,
                       NIVRA_PEC.TIPIFICACAO_GADO T,
                       NIVRA_PEC.PARAMETROS P
                 WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                   AND R.ID_DIA = D.ID_DIA (+)
                   AND DA.ID_DESTINO_ABATE = NVL(r.procedencia_ph, L.ID_DESTINO_ABATE)
                   AND R.ID_TIPIFICACAO = T.ID_TIPIFICACAO_GADO
                   AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA
                   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
                   AND (((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX')) OR
                        ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX')) OR
                        (:SITUACAO = 2))
                   AND (((:FILTRARPROCEDENCIA = 1) AND (DA.SIGLA IN (SELECT CARACTER FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 3))) OR
                        (:FILTRARPROCEDENCIA = 0))
                   AND (((:FILTRARLOTE = 1) AND (L.SEQUENCIA IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 4))) OR
                        (:FILTRARLOTE = 0))
                   and i.banda = 1
                UNION ALL
                SELECT I.ID_HISTORICO_ABERTURA_CAMARA,
                       L.SEQUENCIA NUMERO_LOTE,
                       L.SEQUENCIA LOTE,
                       R.SEQUENCIA_ABATE SEQUENCIAL,
                       DECODE(I.BANDA,1,'A','B') BANDA,
                       NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) NUMERO_DIA,
                       I.VALOR_PH,
                       i.resultado_classificacao STATUS1,
                       SUBSTR(DECODE(T.GRAXARIA, 1, T.MOTIVO_DESCLASSIFICACAO,
                                     NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),
                              0, 100) STATUS2,
                       R.SEQUENCIA_ABATE ||'-'||DECODE(I.BANDA,1,'A','B')  SEQUENCIA_ABATE,
                       DA.CLASSIFICACAO_RASTREABILIDADE,
                       DA.SIGLA PROCEDENCIA,
                       SUBSTR(NIVRA_PEC.PKG_HISTORICO_ANOMALIA.CONCATENA_ANOMALIAS_PONTO_CTRL(R.ID_REGISTRO_ABATE, 'PH', 0, 0, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB') ), 0, 40) ANOMALIAS
                  FROM NIVRA_PEC.HISTORICO_ABERTURA_CAMARA_ITEM I,
                       NIVRA_PEC.REGISTRO_ABATE R,
                       NIVRA_PEC.LOTE_ABATE L,
                       NIVRA_PEC.DIA D,
                       NIVRA_PEC.DESTINO_ABATE DA,
                       NIVRA_PEC.TIPIFICACAO_GADO T,
                       NIVRA_PEC.PARAMETROS P
                 WHERE I.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE
                   AND R.ID_LOTE_ABATE = L.ID_LOTE_ABATE
                   AND R.ID_DIA = D.ID_DIA (+)
                   AND DA.ID_DESTINO_ABATE = NVL(nvl(r.procedencia_ph_b,r.procedencia_ph), L.ID_DESTINO_ABATE)
                   AND R.ID_TIPIFICACAO = T.ID_TIPIFICACAO_GADO
                   AND P.CODIGO_EMPRESA = R.CODIGO_EMPRESA
                   AND I.ID_HISTORICO_ABERTURA_CAMARA = :ID_HISTORICO_ABERTURA_CAMARA
                   AND (((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX')) OR
                        ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX')) OR
                        (:SITUACAO = 2))
                   AND (((:FILTRARPROCEDENCIA = 1) AND (DA.SIGLA IN (SELECT CARACTER FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 3))) OR
                        (:FILTRARPROCEDENCIA = 0))
                   AND (((:FILTRARLOTE = 1) AND (L.SEQUENCIA IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 4))) OR
                        (:FILTRARLOTE = 0))
                   and i.banda = 2
               ) X,
               NIVRA_PEC.HISTORICO_ABERTURA_CAMARA H,
               NIVRA_MAT.CAMARA C
         WHERE H.ID_CAMARA = C.ID_CAMARA
           AND H.ID_HISTORICO_ABERTURA_CAMARA = NVL(X.ID_HISTORICO_ABERTURA_CAMARA,H.ID_HISTORICO_ABERTURA_CAMARA)
           AND H.ID_CAMARA = :ID_CAMARA) T
 ORDER BY T.LOTE, T.SEQUENCIAL, T.BANDA
