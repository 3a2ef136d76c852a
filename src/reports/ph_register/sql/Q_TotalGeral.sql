/* Total geral: as meias carcaças das aberturas impressas (chave 8) */
SELECT /*PRG#8431*/ status,
       decode(status1, 'EX', 'Número de Carcaças Aprovadas:', 'Número de Carcaças Reprovadas:') situacao,
       quantidade,
       SUM(quantidade) over() qtde_total
  FROM (SELECT t.status1, t.status2 status, count(t.banda) quantidade
          FROM (SELECT DISTINCT x.*
                  FROM (SELECT i.Id_Historico_Abertura_Camara,
                             to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda lote_seq_banda,
                             NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) numero_dia,
                             i.valor_ph,
                             i.resultado_classificacao STATUS1,
                             SUBSTR(DECODE(T.GRAXARIA, 1, T.MOTIVO_DESCLASSIFICACAO,
                                           NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),
                                    0, 100) STATUS2,
                             i.banda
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
                         AND exists (select 1 from nivra.clausula_in ci where ci.numero = i.id_historico_abertura_camara and chave = 8)
                         AND (((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX')) OR
                              ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX')) OR
                              (:SITUACAO = 2))
                         AND (((:FILTRARPROCEDENCIA = 1) AND (DA.SIGLA IN (SELECT CARACTER FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 3))) OR
                              (:FILTRARPROCEDENCIA = 0))
                         AND (((:FILTRARLOTE = 1) AND (L.SEQUENCIA IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 4))) OR
                              (:FILTRARLOTE = 0))
                         and i.banda = 1
                      UNION ALL
                      SELECT i.Id_Historico_Abertura_Camara,
                             to_char(l.sequencia,'00')||'-'||to_char(r.sequencia_abate,'0000')||'-'||i.banda lote_seq_banda,
                             NVL(D.NUMERO_DIA,R.NUMERO_BRINCO) numero_dia,
                             i.valor_ph,
                             i.resultado_classificacao STATUS1,
                             SUBSTR(DECODE(T.GRAXARIA, 1, T.MOTIVO_DESCLASSIFICACAO,
                                           NIVRA_PEC.PKG_DESTINO_ABATE.CONCATENA_DESTINO(R.ID_REGISTRO_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA , 1 , DECODE(I.BANDA,1,'A','B') , 'AB'))),
                                    0, 100) STATUS2,
                             i.banda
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
                         AND exists (select 1 from nivra.clausula_in ci where ci.numero = i.id_historico_abertura_camara and chave = 8)
                         AND (((:SITUACAO = 0) AND (R.RESULTADO_CLASSIFICACAO = 'EX')) OR
                              ((:SITUACAO = 1) AND (R.RESULTADO_CLASSIFICACAO <> 'EX')) OR
                              (:SITUACAO = 2))
                         AND (((:FILTRARPROCEDENCIA = 1) AND (DA.SIGLA IN (SELECT CARACTER FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 3))) OR
                              (:FILTRARPROCEDENCIA = 0))
                         AND (((:FILTRARLOTE = 1) AND (L.SEQUENCIA IN (SELECT NUMERO FROM NIVRA.CLAUSULA_IN WHERE CHAVE = 4))) OR
                              (:FILTRARLOTE = 0))
                         and i.banda = 2
                       ) x) t
         GROUP BY t.status1, t.status2)
