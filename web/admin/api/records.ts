// The moderator API's one-shot reads of records: the subscription types, the
// global configuration and the wait-lists' summary.
import { getStamped as get } from './adminApi'
import type { AdminSubscriptionType, NorvalisConfig } from '../operations/finance/types'
import type { ProjectWaitSummary } from '../operations/ecosystem/types'

export const getSubscriptionTypes = () => get<AdminSubscriptionType[]>('subscription-types/')
export const getNorvalisConfig = () => get<NorvalisConfig>('norvalis-config/')
export const getWaitsSummary = () => get<ProjectWaitSummary>('ecosystem/waits-summary/')
