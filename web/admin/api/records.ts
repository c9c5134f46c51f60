// The moderator API's one-shot reads of records: the subscription types, the
// global configuration and the wait-lists' summary.
import { getStamped as get } from './adminApi'
import type { AdminSubscriptionType, NorvalisConfig } from '../types/finance'
import type { ProjectWaitSummary } from '../types/ecosystem'

export const getSubscriptionTypes = () => get<AdminSubscriptionType[]>('subscription-types/')
export const getNorvalisConfig = () => get<NorvalisConfig>('norvalis-config/')
export const getWaitsSummary = () => get<ProjectWaitSummary>('ecosystem/waits-summary/')
